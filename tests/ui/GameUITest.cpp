// The in-flight display as the world scene carries it: the shipped UI prefab, its controller
// feeding the figures, the timer's flashing, the counters, the pilot panel and the message line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../progress/ProgressFixture.h"
#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "radar/RadarSystem.h"
#include "ui/GameMenuController.h"
#include "ui/GameUIScript.h"
#include "support/PageFit.h"
#include "ui/PausePageScript.h"
#include "ui/PilotPanelScript.h"
#include "ui/PlayerUIMessageScript.h"
#include "world/DayTimeModel.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::Text;

// Runs the world's shipped UI prefab frame by frame and reads back what a player would see. Each
// test writes to the shared flight, game and settings singletons or calls the display directly,
// lets frames pass, then looks up texts, colours and rectangles by their path under the canvas.
// Time is counted in frames of 0.02 s, so the frame counts stand for exact moments before or after
// a deadline. What the UI decides while it is being built can only be tested by setting the state
// first and building the canvas again.
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Sets up the prefab once per test in the default game mode and window; tests that need another
// mode or size destroy the canvas and call build() again.
class GameUITest : public progress_testing::ProgressTest {
protected:
    GameObject* canvas = nullptr;
    GameUIScript* hud = nullptr;

    void SetUp() override {
        ProgressTest::SetUp();
        platform::Log::setQuiet(true);
        // The manager is reset before the build because the panel chooses some of its rows from
        // the game mode as it is built.
        GameManager::resetForTests();
        build();
    }
    void TearDown() override {
        platform::Time::setTimeScale(1.0f);
        // Several tests resize the shared screen; the size goes back so that later tests lay out
        // in the usual window.
        platform::Screen::setSize(1280, 720);
        GameManager::resetForTests();
        platform::Log::setQuiet(false);
        ProgressTest::TearDown();
    }
    // Any earlier canvas must be destroyed, and a frame run, before this is called again: lookups
    // go by the path "Canvas/...", which two canvases would both answer to. A failed assertion
    // here ends only this function, not the test that called it.
    void build() {
        auto prefab = platform::Resources::load<platform::Prefab>("World/WorldUI");
        ASSERT_TRUE(prefab);
        canvas = platform::instantiate(*prefab);
        frames(1);
        hud = GameMenuController::instance->ui();
        ASSERT_NE(hud, nullptr);
    }
    // At the default step 50 frames make one second of unscaled time; game time also follows the
    // time scale, so at scale 0 it stands still while frames go on.
    void frames(int count, double dt = 0.02) {
        for (int i = 0; i < count; ++i) engine->frame(dt);
    }
    // The path is relative to the canvas and must exist. Tests also ask for hidden objects, so the
    // lookup has to reach inactive ones.
    static GameObject& object(const std::string& path) {
        GameObject* found = platform::World::current().findByPath("Canvas/" + path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    static Text& text(const std::string& path) { return *object(path).getComponent<Text>(); }
    template <class T>
    static T& component(const std::string& path) {
        return *object(path).getComponent<T>();
    }
};

TEST_F(GameUITest, TheWorldStartsOnTheDisplayWithTheClockRunningAndNoTimer) {
    // Starts from a stopped clock, so that a running one afterwards can only be the work of
    // show().
    platform::Time::setTimeScale(0.0f);
    hud->show();
    EXPECT_FALSE(TimerUtil::paused());
    EXPECT_TRUE(object("GameUI").activeSelf());
    EXPECT_FALSE(object("GameUI/Timer").activeSelf());
    EXPECT_EQ(text("GameUI/Coins/Money").text(), std::to_string(PlayerModel::coins()));
    EXPECT_EQ(text("GameUI/Stars/Count").text(), std::to_string(PlayerModel::stars()));
}

TEST_F(GameUITest, TheControllerFeedsSpeedAndHeightEveryFrame) {
    struct Case {
        float speed, height;
        std::string speedText, heightText;
    };
    // Height is cut to whole metres with a small tolerance and a floor at zero: 1.999994 counts as
    // 2 while 1.998 stays 1, and -5.3 gives 0 where plain truncation would give -5.
    const std::vector<Case> cases = {
        {9.99f, 45.9f, "90kmh", "45m"},  // truncated before the factor ten
        {12.7f, 0.2f, "120kmh", "0m"},
        {0.0f, 1234.0f, "0kmh", "1234m"},
        {-2.5f, -0.7f, "-20kmh", "0m"},  // towards zero
        {0.0f, -5.3f, "0kmh", "0m"},     // a wreck sinking in the sea
        {0.0f, 1.999994f, "0kmh", "2m"}, // resting on a 2 m pad, a hair into it
        {0.0f, 1.998f, "0kmh", "1m"},
    };
    GameplayData& flight = GameplayData::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedText);
        flight.flightSpeed = c.speed;
        flight.flightAltitude = c.height;
        frames(1);
        EXPECT_EQ(text("GameUI/Speed/Value").text(), c.speedText);
        EXPECT_EQ(text("GameUI/Height/Value").text(), c.heightText);
    }
}

// A flash sets the timer red and fades it to white over a second; between calls the fade runs
// on, so a timer that did not flash again is no longer red.
TEST_F(GameUITest, TheTimerFlashesOncePerWholeSecondInTheLastTen) {
    struct Step {
        float time;
        std::string shown;
        bool flashes;
    };
    // A flash needs a time of at most ten and a whole second not yet flashed: 10.01 is still too
    // early, 10.0 and 9.9 fall in seconds 10 and 9 and both flash, 9.4 is second 9 again and does
    // not, and 0.5 opens second 0.
    const std::vector<Step> steps = {
        {75.5f, "01:15", false}, {10.01f, "00:10", false}, {10.0f, "00:10", true},
        {9.9f, "00:09", true},   {9.4f, "00:09", false},   {0.5f, "00:00", true},
    };
    Text& timer = text("GameUI/Timer");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        hud->setTimer(s.time);
        EXPECT_TRUE(object("GameUI/Timer").activeSelf());
        EXPECT_EQ(timer.text(), s.shown);
        // Compared before any frame runs, since the first step of the fade already moves the
        // colour off pure red.
        EXPECT_EQ(timer.color() == kRed, s.flashes);
        frames(15);  // 0.3 s of the fade
    }
    // The fade runs on unscaled time, so it finishes while the game is paused too.
    platform::Time::setTimeScale(0.0f);
    hud->setTimer(3.0f);
    // 60 frames are 1.2 s, longer than the one-second fade, so the colour must have landed exactly
    // on white.
    frames(60);
    EXPECT_EQ(timer.color(), kWhite);
}

TEST_F(GameUITest, DisablingTheTimerStopsAFlashAndHidesIt) {
    Text& timer = text("GameUI/Timer");
    hud->setTimer(5.0f);
    hud->disableTimer();
    // 0.2 s is too short for the fade to reach white by itself, so the white below has to come
    // from disabling the timer.
    frames(10);
    EXPECT_FALSE(object("GameUI/Timer").activeSelf());
    EXPECT_EQ(timer.color(), kWhite);
    EXPECT_FALSE(component<platform::ColorTween>("GameUI/Timer").running());
}

TEST_F(GameUITest, ContractDetailsShowAndHideTogether) {
    hud->setCheckpointInfo(true);
    hud->showCheckpointCount(2, 5);
    // One call both shows the cargo button and switches its toggle on; the checks below look at
    // the two separately.
    hud->setCargoButton(true);
    hud->setTimer(30.0f);
    EXPECT_TRUE(object("GameUI/Checkpoints").activeSelf());
    EXPECT_EQ(text("GameUI/Checkpoints/Count").text(), "2/5");
    EXPECT_TRUE(object("GameUI/Cargo").activeSelf());
    EXPECT_TRUE(component<platform::Toggle>("GameUI/Cargo").isOn());

    hud->disableContractDetails();
    EXPECT_FALSE(object("GameUI/Checkpoints").activeSelf());
    EXPECT_FALSE(object("GameUI/Cargo").activeSelf());
    EXPECT_FALSE(object("GameUI/Timer").activeSelf());
}

TEST_F(GameUITest, PauseAndContinueStopAndReleaseTheClock) {
    // The clicks go through the widgets by path, so this covers the prefab's own button bindings
    // as well as the pages behind them.
    ASSERT_TRUE(platform::WidgetAutomation::click("Canvas/GameUI/Pause"));
    EXPECT_TRUE(TimerUtil::paused());
    EXPECT_TRUE(object("PausePage").activeSelf());
    EXPECT_FALSE(object("GameUI").activeSelf());
    ASSERT_TRUE(platform::WidgetAutomation::click("Canvas/PausePage/Continue"));
    EXPECT_FALSE(TimerUtil::paused());
    EXPECT_TRUE(object("GameUI").activeSelf());
    EXPECT_FALSE(object("PausePage").activeSelf());
}

TEST_F(GameUITest, PilotPanelRowsFollowTheGameMode) {
    Aerolith::GameSettings::instance().setSpeedType(SpeedType::KMH);
    GameplayData& flight = GameplayData::instance();
    flight.flightSpeed = 12.34f;
    flight.flightAltitude = 45.4f;
    GameManager& game = GameManager::instance();
    game.currentJob.destination = "Harbour";
    Registry::vehicleCurrentPosition = {100.0f, 50.0f, 0.0f};
    // The points are 2200 world units apart along one axis; shown as 12.32 km, that is 0.0056 km
    // to the unit.
    game.jobDestinationPosition = {100.0f, 50.0f, 2200.0f};  // 12.32 km on the displays
    game.checkPointInfo = "2/5 gates";

    auto& panel = component<Aerolith::UI::PilotPanelScript>("GameUI/PilotPanel");
    Text& second = text("GameUI/PilotPanel/SecondRow");
    Text& third = text("GameUI/PilotPanel/ThirdRow");
    const std::string clock = DayTimeModel::instance().getTimeString();
    struct Case {
        GameMode mode;
        std::string second, third;
    };
    // Free, job and try modes write both rows, a mission writes only the third, and low fuel
    // leaves both alone. Text in the third row is put in capitals, as "2/5 gates" shows.
    const std::vector<Case> cases = {
        {GameMode::Free, clock, "FLIGHT WORLD"},
        {GameMode::Job, clock, "HARBOUR : 12KM"},
        {GameMode::Try, clock, "TEST DRIVE"},
        {GameMode::Mission, "kept", "2/5 GATES"},
        {GameMode::LowFuel, "kept", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::enumName(c.mode)));
        // A marker text tells a row the mode left alone from one it rewrote; without it, the text
        // of the previous case could pass for either.
        second.setText("kept");
        third.setText("kept");
        game.gameMode = c.mode;
        panel.refresh();
        // The panel multiplies before it drops the fraction: 12.34 becomes 123.4 and then 123,
        // where the display's own figure would read 120.
        EXPECT_EQ(text("GameUI/PilotPanel/FirstRow").text(), "123 kmh / 45 m");
        EXPECT_EQ(second.text(), c.second);
        EXPECT_EQ(third.text(), c.third);
        EXPECT_FALSE(text("GameUI/PilotPanel/Weather").text().empty());
    }
}

// The number agrees with the unit it is shown in, and the job distance follows the unit.
TEST_F(GameUITest, PilotPanelSpeaksTheChosenUnit) {
    GameplayData::instance().flightSpeed = 12.34f;  // 123.4 km/h on the display
    GameplayData::instance().flightAltitude = 45.6f;
    GameManager& game = GameManager::instance();
    game.gameMode = GameMode::Job;
    game.currentJob.destination = "Harbour";
    game.jobDestinationPosition = {0.0f, 0.0f, 2200.0f};
    Registry::vehicleCurrentPosition = {0.0f, 0.0f, 0.0f};
    struct Case {
        SpeedType unit;
        std::string first, third;
    };
    // Speed and height are rounded but the distance is cut. 123.4 km/h is 76.7 mph and 66.6 knots,
    // shown as 77 and 67, and 45.6 m reads 46; 12.32 km is 7.66 miles and 6.65 nautical miles,
    // shown as 7 and 6.
    const std::vector<Case> cases = {
        {SpeedType::KMH, "123 kmh / 46 m", "HARBOUR : 12KM"},
        {SpeedType::MPH, "77 mph / 46 m", "HARBOUR : 7MI"},
        {SpeedType::KNOTS, "67 knots / 46 m", "HARBOUR : 6NMI"},
    };
    auto& panel = component<Aerolith::UI::PilotPanelScript>("GameUI/PilotPanel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Aerolith::GameSettings::instance().setSpeedType(c.unit);
        panel.refresh();
        EXPECT_EQ(text("GameUI/PilotPanel/FirstRow").text(), c.first);
        EXPECT_EQ(text("GameUI/PilotPanel/ThirdRow").text(), c.third);
    }
}

// The panel and the display read the same sample: a new one shows on both in the same frame,
// however the panel's own refresh falls, and the panel converts the display's km/h figure.
// Under the sea the panel reads 0 m like the display, and without a job its row is a dash.
TEST_F(GameUITest, ThePanelAndTheDisplayAgree) {
    GameplayData& flight = GameplayData::instance();
    GameManager& game = GameManager::instance();
    game.gameMode = GameMode::Job;
    // An empty destination in job mode is what "without a job" means to the panel, and gives the
    // dash checked in each case.
    game.currentJob.destination.clear();
    auto& panel = component<Aerolith::UI::PilotPanelScript>("GameUI/PilotPanel");
    struct Case {
        SpeedType unit;
        float speed, height;
        std::string display, panel;
    };
    // The speeds are whole numbers, so the display's early truncation loses nothing and the two
    // figures can be compared: 11.0 gives 110 km/h on both, which the panel turns into 68.4 and
    // shows as 68 mph.
    const std::vector<Case> cases = {
        {SpeedType::KMH, 10.0f, 30.0f, "100kmh", "100 kmh / 30 m"},
        {SpeedType::KMH, 11.0f, 33.0f, "110kmh", "110 kmh / 33 m"},
        {SpeedType::MPH, 11.0f, 36.0f, "110kmh", "68 mph / 36 m"},
        {SpeedType::MPH, 0.0f, -5.3f, "0kmh", "0 mph / 0 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Aerolith::GameSettings::instance().setSpeedType(c.unit);
        // Refreshing by hand just before the sample changes means a panel that only waited for its
        // next periodic refresh would still show the old figures below.
        panel.refresh();
        frames(3);  // well inside the half second to the panel's next refresh
        flight.flightSpeed = c.speed;
        flight.flightAltitude = c.height;
        frames(1);
        EXPECT_EQ(text("GameUI/Speed/Value").text(), c.display);
        EXPECT_EQ(text("GameUI/PilotPanel/FirstRow").text(), c.panel);
        EXPECT_EQ(text("GameUI/PilotPanel/ThirdRow").text(), "\u2014");
    }
}

TEST_F(GameUITest, PilotPanelRefreshesTwiceASecondOfGameTime) {
    GameplayData::instance().flightAltitude = 10.0f;
    frames(30);
    GameplayData::instance().flightAltitude = 77.0f;
    platform::Time::setTimeScale(0.0f);
    // A full second of unscaled time, long enough for two refreshes if the panel did not follow
    // game time.
    frames(50);
    EXPECT_EQ(text("GameUI/PilotPanel/FirstRow").text().find("77"), std::string::npos) << "refreshed while paused";
    platform::Time::setTimeScale(1.0f);
    // 26 frames are 0.52 s, just over one refresh period, so the new height must show wherever in
    // its period the pause caught the panel.
    frames(26);
    EXPECT_NE(text("GameUI/PilotPanel/FirstRow").text().find("/ 77 m"), std::string::npos);
}

TEST_F(GameUITest, MissionsHideTheClockRow) {
    // Set-up has already built the display in the default mode, and the row is hidden during the
    // build, so the mode has to be in place before a fresh one.
    platform::destroy(canvas);
    frames(1);
    GameManager::instance().gameMode = GameMode::Mission;
    build();
    EXPECT_FALSE(object("GameUI/PilotPanel/SecondRow").activeSelf());
}

TEST_F(GameUITest, APassedRingCountsOnThePanelInTheSameFrame) {
    platform::destroy(canvas);
    frames(1);
    GameManager::instance().gameMode = GameMode::Training;
    GameManager::instance().checkPointInfo = "0/5";
    build();
    // With the frame inside build() and the one after the change, seven frames or 0.14 s pass in
    // all. The half-second refresh is not yet due, so the panel has to notice the new text by
    // itself.
    frames(5);
    EXPECT_EQ(text("GameUI/PilotPanel/ThirdRow").text(), "0/5");
    GameManager::instance().checkPointInfo = "1/5";  // what the level's rule writes as a ring is passed
    frames(1);
    EXPECT_EQ(text("GameUI/PilotPanel/ThirdRow").text(), "1/5");
}

TEST_F(GameUITest, AnEarlierMessagesHideCanCutTheNextOneShort) {
    PlayerUIMessageScript* line = GameMenuController::instance->playerUIMessage.get();
    ASSERT_NE(line, nullptr);
    // Each message brings its own hide, and a newer message does not cancel the older one's. The
    // first is due to hide at 3 s; the second, shown at 2 s, would last until 4 s, yet the line is
    // gone when checked at 3.1 s.
    line->showMessage("Contract Started!", 3.0f);
    EXPECT_TRUE(object("GameUI/Message").activeSelf());
    EXPECT_EQ(text("GameUI/Message").text(), "Contract Started!");
    // A message given without a colour is shown in opaque black.
    EXPECT_EQ(text("GameUI/Message").color(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    frames(100);  // 2 s
    const Color green{0.01f, 0.9f, 0.01f, 1.0f};
    line->showMessage("COMPLETED!!!", green, 2.0f);
    EXPECT_EQ(text("GameUI/Message").color(), green);
    frames(55);  // past the first message's 3 s, well inside the second's 2 s
    EXPECT_FALSE(object("GameUI/Message").activeSelf());
}

TEST_F(GameUITest, TheGameManagerAnnouncesAJobAndAWinOnTheMessageLine) {
    GameManager::instance().startJob({"Harbour run", 100, "Harbour"});
    EXPECT_TRUE(object("GameUI/Message").activeSelf());
    EXPECT_EQ(text("GameUI/Message").text(), "Contract Started!");
    EXPECT_EQ(text("GameUI/Message").color(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // 145 frames are 2.9 s and the ten after them reach 3.1 s, so the two checks stand on either
    // side of the three-second hide.
    frames(145);
    EXPECT_TRUE(object("GameUI/Message").activeSelf()) << "shown for three seconds";
    frames(10);
    EXPECT_FALSE(object("GameUI/Message").activeSelf());

    // The job's message has been hidden by now, so its timer cannot cut this one short.
    GameManager::instance().doWinAction();
    EXPECT_TRUE(object("GameUI/Message").activeSelf());
    EXPECT_EQ(text("GameUI/Message").text(), "COMPLETED!!!");
    EXPECT_EQ(text("GameUI/Message").color(), (Color{0.01f, 0.9f, 0.01f, 1.0f}));
}

// The margins are the designer's 20 units at 1280x720, scaled with the canvas.
TEST_F(GameUITest, SideGroupsHugTheScreenEdgesAtEveryAspectRatio) {
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1280, 720}, {2400, 1080}, {1024, 768}, {800, 600}, {3840, 2160}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        platform::destroy(canvas);
        frames(1);
        platform::Screen::setSize(width, height);
        build();
        // The canvas scale is the geometric mean of the width and height ratios to 1280x720. At
        // 800x600 it is the root of 0.625 times 0.833, about 0.72, so 20 units become 14.4 pixels;
        // at 3840x2160 it is 3, giving 60.
        const float margin = 20.0f * std::sqrt(static_cast<float>(width) / 1280.0f * static_cast<float>(height) / 720.0f);
        const platform::ScreenRect coins = component<platform::RectTransform>("GameUI/Coins").screenRect();
        const platform::ScreenRect pause = component<platform::RectTransform>("GameUI/Pause").screenRect();
        EXPECT_NEAR(coins.x, margin, 0.5f);
        EXPECT_NEAR(static_cast<float>(width) - (pause.x + pause.width), margin, 0.5f);
        // Screen rectangles count y upwards from the bottom of the window, so this is the gap
        // above the button.
        EXPECT_NEAR(static_cast<float>(height) - (pause.y + pause.height), margin, 0.5f);
        EXPECT_GT(coins.height, 0.0f);
        // One scale serves both axes, so a width of one group over a height of another stays 58 to
        // 46 at every size.
        EXPECT_NEAR(pause.width / coins.height, 58.0f / 46.0f, 0.01f) << "the groups keep their proportions";
    }
}

TEST_F(GameUITest, TheDisplaysGroupsFitEveryWindowApart) {
    // Groups that show only at times, such as the timer and the messages, are measured too, since
    // they may appear beside any of the others.
    const std::vector<std::string> groups = {"Coins", "Stars",  "Speed", "Height",     "Timer",  "Checkpoints",
                                             "Pause", "Camera", "Cargo", "PilotPanel", "Message", "MessageDetail",
                                             "Hint"};
    for (const auto& [width, height] : testing_support::fitWindows()) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The canvas is kept and only the screen changes, so one frame has to be enough to lay the
        // groups out again.
        platform::Screen::setSize(width, height);
        frames(1);
        std::vector<testing_support::NamedRect> rects;
        for (const std::string& name : groups)
            rects.push_back({name, component<platform::RectTransform>("GameUI/" + name).screenRect()});
        testing_support::expectFitAndApart(rects);
        // The radar is drawn over the display, its square in GUI pixels from the top: it must
        // keep clear of the corner buttons and of the message lines however the display scales
        // (a 4:3 window brings its corner in over the top middle).
        std::vector<testing_support::NamedRect> corner = rects;
        // An aeroplane's throttle lever stands below it.
        for (const char* lever : {"Slot", "Max"})
            corner.push_back({lever, component<platform::RectTransform>(std::string("GameUI/Sticks/PlaneControls/Controls/ThrottleArea/") + lever).screenRect()});
        for (const char* radarPath : {"World/Radar/FreeModeRadar", "World/Radar/LevelModeRadar"}) {
            auto prefab = platform::Resources::load<platform::Prefab>(radarPath);
            ASSERT_TRUE(prefab);
            GameObject* made = platform::instantiate(*prefab);
            frames(1);
            const auto* radar = made->getComponent<Aerolith::AbstractRadarSystem>();
            ASSERT_NE(radar, nullptr);
            // Each radar gets its own copy of the list, so the two are tested against the display
            // but never against each other.
            std::vector<testing_support::NamedRect> withRadar = corner;
            // The radar's position counts from the top and the rectangles from the bottom, so y is
            // turned over: in a window 720 high, a radar of size 200 placed 20 from the top has
            // its lower edge at 500.
            withRadar.push_back({radarPath, {radar->inposition.x, static_cast<float>(height) - radar->inposition.y - radar->Size,
                                             radar->Size, radar->Size}});
            testing_support::expectFitAndApart(withRadar);
            // Destroyed, with a frame to go through, before the next radar is made, so that only
            // one is in the world at a time.
            platform::destroy(made);
            frames(1);
        }
        // These pages take the display's place, so they only have to lie inside the window;
        // overlapping its groups does not matter.
        for (const char* page : {"PausePage/Panel", "DeathPage/Panel", "LoadingPage/Bar"}) {
            const platform::ScreenRect r = component<platform::RectTransform>(page).screenRect();
            EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= width && r.y + r.height <= height) << page;
        }
    }
}

// A window made larger (or full screen) keeps the groups at the new edges.
TEST_F(GameUITest, SideGroupsFollowAResizedScreen) {
    // Unlike the test of the aspect ratios, this one resizes a display already built. The scale
    // becomes the root of 1.5 times 1.11, about 1.29, and the margin 25.8 pixels.
    platform::Screen::setSize(1920, 800);
    frames(1);
    const platform::ScreenRect coins = component<platform::RectTransform>("GameUI/Coins").screenRect();
    const platform::ScreenRect pause = component<platform::RectTransform>("GameUI/Pause").screenRect();
    const float margin = 20.0f * std::sqrt(1920.0f / 1280.0f * 800.0f / 720.0f);
    EXPECT_NEAR(coins.x, margin, 0.5f);
    EXPECT_NEAR(1920.0f - (pause.x + pause.width), margin, 0.5f);
}

}  // namespace
