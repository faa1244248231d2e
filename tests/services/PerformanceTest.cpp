// The frame-rate monitor: its average, the bins it reports, the automatic graphics level it
// picks from them, and when it re-evaluates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>
#include <string>

#include "../game/GameFixture.h"
#include "platform/core/Time.h"
#include "platform/gui/Widgets.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "progress/PerformanceUtilScript.h"
#include "services/Debuger.h"
#include "services/DiagnosticsDisplay.h"

namespace {

using Mode = QualityManager::QualityMode;

// The monitor keeps its average and frame count in static members, which outlive a scene. Both
// SetUp and TearDown reset them, so that no test starts with another's samples.
class PerformanceTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PerformanceUtilScript::resetForTests();
    }
    void TearDown() override {
        PerformanceUtilScript::resetForTests();
        // The display switch and the time scale are process-wide too. Restoring them here works
        // even when a failed ASSERT leaves a test early.
        DiagnosticsDisplay::forced = false;
        platform::Time::setTimeScale(1.0f);
        GameTest::TearDown();
    }
    void placeMonitor() { buildScene(R"([{"name": "Diagnostics", "components": [{"class": "PerformanceUtilScript"}]}])"); }
    long reports() const {
        // Only names that begin with "FPS " count, so the "quality" events in the same list are
        // left out.
        return std::count_if(events.names.begin(), events.names.end(), [](const std::string& n) { return n.rfind("FPS ", 0) == 0; });
    }
};

TEST_F(PerformanceTest, AverageChoosesTheBinAndTheBandOfEachLevel) {
    placeMonitor();
    frames(1);
    struct Case {
        float average;
        const char* bin;
        Mode mode;
    };
    // Lower edges belong to the upper bin: 24.99 reads 0-25 and 25.0 reads 25-30. The bins are
    // finer than the levels, as 25-30 and 30-35 both mean NORMAL.
    const Case cases[] = {
        {12.0f, "FPS 0-25", Mode::LOW},     {24.99f, "FPS 0-25", Mode::LOW},   {25.0f, "FPS 25-30", Mode::NORMAL},
        {30.0f, "FPS 30-35", Mode::NORMAL}, {34.99f, "FPS 30-35", Mode::NORMAL}, {35.0f, "FPS 35-40", Mode::HIGH},
        {39.99f, "FPS 35-40", Mode::HIGH},  {40.0f, "FPS 40+", Mode::BEST},     {90.0f, "FPS 40+", Mode::BEST},
    };
    auto* monitor = platform::GameObject::find("Diagnostics")->getComponent<PerformanceUtilScript>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        EXPECT_EQ(PerformanceUtilScript::modeFor(c.average), c.mode);
        // Planted directly, so each edge is tested without flying frames at that rate. The report
        // clears it, so it must be set again for each case.
        PerformanceUtilScript::avgFPS = c.average;
        monitor->sendAnalytics();
        EXPECT_EQ(events.names.back(), c.bin);
        EXPECT_EQ(PerformanceUtilScript::avgFPS, 0.0f) << "a report starts a new average";
        EXPECT_EQ(PerformanceUtilScript::windowFrames, 0) << "and a new window";
    }
    // LOW is left out because no level lies below it. The comparison further down relies on the
    // enum's values rising from LOW to BEST.
    for (Mode m : {Mode::NORMAL, Mode::HIGH, Mode::BEST}) {
        SCOPED_TRACE(static_cast<int>(m));
        EXPECT_EQ(PerformanceUtilScript::modeFor(AdaptiveLevel::lowerBound(m)), m) << "a band starts at its lower bound";
        EXPECT_LT(PerformanceUtilScript::modeFor(AdaptiveLevel::lowerBound(m) - 0.01f), m);
    }
}

// A steady scene: each level always draws at the same rate. The levels chosen at successive
// reports, starting from a stored level.
TEST(AdaptiveLevel, SteadyScenesSettleOneLevelAtATime) {
    struct Case {
        const char* name;
        float rate[5];  // by level, LOW..BEST at 1..4
        Mode start;
        // Entry i is the level after report i, which is also the level drawn at until the next
        // report.
        std::vector<Mode> levels;
    };
    using enum QualityManager::QualityMode;
    // Take "lands below its band": LOW at 80 goes to NORMAL, and one report holds. NORMAL at 50
    // goes to HIGH, and one report holds. HIGH at 33 is under its bound of 35, so it returns to
    // NORMAL. NORMAL gives 50 again, yet HIGH is not retried.
    const Case cases[] = {
        {"fast everywhere climbs a level every other report", {0, 60, 60, 60, 60}, LOW,
         {NORMAL, NORMAL, HIGH, HIGH, BEST, BEST, BEST, BEST}},
        {"shadows too dear: one step up fails, then it stays below", {0, 60, 60, 60, 30}, HIGH,
         {BEST, BEST, HIGH, HIGH, HIGH, HIGH, HIGH, HIGH}},
        {"a slow device steps down a level every other report", {0, 20, 20, 20, 20}, BEST,
         {HIGH, HIGH, NORMAL, NORMAL, LOW, LOW, LOW, LOW}},
        {"inside the next band but no room for its cost: stays", {0, 45, 38, 36, 36}, NORMAL,
         {NORMAL, NORMAL, NORMAL, NORMAL, NORMAL, NORMAL, NORMAL, NORMAL}},
        {"each step dearer: climbs while the next level fits", {0, 80, 50, 38, 30}, LOW,
         {NORMAL, NORMAL, HIGH, HIGH, HIGH, HIGH, HIGH, HIGH}},
        {"a step up that lands below its band steps back once", {0, 80, 50, 33, 30}, LOW,
         {NORMAL, NORMAL, HIGH, HIGH, NORMAL, NORMAL, NORMAL, NORMAL}},
        {"a level inside its band is kept", {0, 30, 30, 30, 30}, NORMAL,
         {NORMAL, NORMAL, NORMAL, NORMAL, NORMAL, NORMAL, NORMAL, NORMAL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each case, because it remembers earlier reports: the same level and rate
        // can give a step at one report and none at another.
        AdaptiveLevel adaptive;
        Mode level = c.start;
        std::vector<Mode> seen;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            // The rate fed in depends on the level chosen last time, so a step changes the next
            // input. This loop is what could make levels swing back and forth.
            level = adaptive.next(level, c.rate[static_cast<int>(level)]);
            seen.push_back(level);
        }
        EXPECT_EQ(seen, c.levels);
    }
}

// Any steady scene whose levels cost more the higher they go: the level never changes at two
// reports in a row, never steps by more than one, and stops changing.
TEST(AdaptiveLevel, NoSteadySceneChangesLevelTwiceInARowOrKeepsChanging) {
    // A fixed seed repeats the same scenes on each run with the same standard library, so a
    // failing scene number can be found again.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> fps(10.0f, 90.0f), dearer(1.0f, 1.8f);
    std::uniform_int_distribution<int> startLevel(1, 4);
    for (int scene = 0; scene < 2000; ++scene) {
        float rate[5]{};
        rate[1] = fps(random);
        // The divisor is at least 1, so no level draws faster than the one below. With 60 at LOW
        // and 1.5 each time, the rates are 60, 40, 26.7 and 17.8.
        for (int l = 2; l <= 4; ++l) rate[l] = rate[l - 1] / dearer(random);
        AdaptiveLevel adaptive;
        auto level = static_cast<Mode>(startLevel(random));
        bool changedLast = false;
        int lastChange = -1;
        for (int report = 0; report < 40; ++report) {
            const Mode next = adaptive.next(level, rate[static_cast<int>(level)]);
            const int step = static_cast<int>(next) - static_cast<int>(level);
            // ASSERT ends the whole test at the first bad step, rather than repeating the failure
            // over many scenes.
            ASSERT_LE(std::abs(step), 1) << "scene " << scene << " report " << report;
            ASSERT_FALSE(changedLast && step != 0) << "scene " << scene << " report " << report;
            changedLast = step != 0;
            if (changedLast) lastChange = report;
            level = next;
        }
        // Reports 20 to 39 must all be quiet. A scene that never changes keeps -1 and passes.
        EXPECT_LT(lastChange, 20) << "scene " << scene << " still changing after 20 reports";
    }
}

// A window flown at 50 frames a second whose last frames before the report are slow: the
// analytics bin still reads the half-weight average, but the level follows the window's mean and
// is kept.
TEST_F(PerformanceTest, AFewSlowFramesBeforeAReportMoveTheBinButNotTheLevel) {
    platform::PlayerPrefs::setString("QualityManager_qualitymode", "HIGH");
    placeMonitor();
    frames(240);
    // The 240 frames cover 4.8 s, so the report due at about 5 s falls among these slow ones. Each
    // 10 fps sample halves the distance: 50 becomes 30, then 20. Over the whole window the mean
    // stays above 45, well over HIGH's bound of 35.
    frames(4, 0.1);
    ASSERT_EQ(reports(), 1);
    EXPECT_NE(events.names.back(), "FPS 40+");
    EXPECT_NE(events.names.back(), "FPS 35-40");
    EXPECT_EQ(QualityManager::currentMode(), Mode::HIGH);
}

TEST_F(PerformanceTest, EachSampleWeighsOneHalfAndPausedFramesAreNotSampled) {
    placeMonitor();
    frames(1, 1.0 / 30.0);
    frames(1, 1.0 / 50.0);
    // The first sample is taken whole, since averaging it with the initial zero would give 15.
    // Then (30 + 50) / 2 = 40, and the next sample gives (40 + 10) / 2 = 25.
    EXPECT_NEAR(PerformanceUtilScript::avgFPS, 40.0f, 1e-3f);
    frames(1, 1.0 / 10.0);
    EXPECT_NEAR(PerformanceUtilScript::avgFPS, 25.0f, 1e-3f);

    PerformanceUtilScript::avgFPS = 0.0f;
    // Slowed time is skipped as well as stopped time, so the average stays at zero, which
    // sendAnalytics() takes as having no sample.
    for (float scale : {0.0f, 0.5f}) {
        platform::Time::setTimeScale(scale);
        frames(10);
    }
    EXPECT_EQ(PerformanceUtilScript::avgFPS, 0.0f);
    const size_t before = events.names.size();
    platform::GameObject::find("Diagnostics")->getComponent<PerformanceUtilScript>()->sendAnalytics();
    EXPECT_EQ(events.names.size(), before) << "no sample, no report";
}

TEST_F(PerformanceTest, StoredLevelAppliesAtStartThenTheRateIsReEvaluatedEveryTenSeconds) {
    // Stored before the monitor is placed, as the level is applied when the monitor starts.
    platform::PlayerPrefs::setString("QualityManager_qualitymode", "LOW");
    placeMonitor();
    frames(1);
    EXPECT_EQ(events.names.at(0), "quality LOW");
    EXPECT_EQ(platform::QualitySettings::anisotropicFiltering(), platform::AnisotropicFiltering::Enable);

    // 50 frames a second: each report says 40+, and the level climbs one step at a time to the best.
    const struct {
        double until;
        long reports;
    } checkpoints[] = {{4.9, 0}, {5.1, 1}, {14.9, 1}, {15.1, 2}, {24.9, 2}, {25.1, 3}, {35.1, 4}, {45.1, 5}};
    // One frame has already run. Reports fall at about 5 s and then every 10 s, so the checkpoints
    // lie 0.1 s on either side.
    double now = 0.02;
    for (const auto& c : checkpoints) {
        // Adding 0.5 rounds to the nearest frame: (4.9 - 0.02) / 0.02 should be 244, but floating
        // point may land just under it and truncate to 243.
        frames(static_cast<int>((c.until - now) / 0.02 + 0.5));
        now = c.until;
        EXPECT_EQ(reports(), c.reports) << "at " << c.until << " s";
    }
    EXPECT_EQ(events.names.back(), "FPS 40+");
    // Five reports are needed, as every step is followed by a report that holds: NORMAL at 5 s,
    // HIGH at 25 s, BEST at 45 s.
    EXPECT_EQ(QualityManager::currentMode(), Mode::BEST);
    EXPECT_EQ(platform::QualitySettings::shadows(), platform::ShadowQuality::HardOnly);
}

TEST_F(PerformanceTest, WithAdaptiveQualityOffThePresetIsHeldAndReportsStillGo) {
    platform::QualitySettings::setQualityLevel(5);
    platform::PlayerPrefs::setString("QualityManager_qualitymode", "LOW");
    PerformanceUtilScript::adaptiveQuality = false;
    placeMonitor();
    // 65 s of flight puts reports at 5, 15 and so on up to 65 s. Asking for six leaves the one on
    // the boundary open.
    frames(1300, 1.0 / 20.0);
    EXPECT_GE(reports(), 6);
    EXPECT_EQ(platform::QualitySettings::shadows(), platform::ShadowQuality::All);
    EXPECT_EQ(platform::QualitySettings::shadowResolution(), platform::ShadowResolution::High);
    // Tells the preset from the stored level: LOW would have set Enable, as the test before this
    // one shows.
    EXPECT_EQ(platform::QualitySettings::anisotropicFiltering(), platform::AnisotropicFiltering::ForceEnable);
    EXPECT_EQ(QualityManager::currentMode(), Mode::LOW) << "nothing new stored";
}

// The switch shows the on-screen log and one frame rate: the shipped diagnostics' own counter,
// not the monitor's box beside it; a scene with the monitor alone gets the box.
TEST_F(PerformanceTest, TheCommandLineSwitchShowsTheLogAndOneFrameRate) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // Set before the scene is built, so the components see the switch from their first frame.
        DiagnosticsDisplay::forced = shown;
        platform::GameObject* root = buildScene(R"([{"instance": "UI/Diagnostics"}])").at(0);
        frames(3, 1.0 / 45.0);
        EXPECT_FALSE(root->getComponent<PerformanceUtilScript>()->showGUI);
        EXPECT_EQ(root->getComponent<PerformanceUtilScript>()->FPSstring, "");
        EXPECT_EQ(root->getComponent<Debuger>()->guiMode, shown);
        EXPECT_EQ(root->transform().find("FPS")->gameObject().getComponent<platform::Text>()->text(), shown ? "45 FPS " : "");
        // The old scene must be gone before the next pass builds the same objects again.
        leaveScene();
        frames(1);
    }
    DiagnosticsDisplay::forced = true;
    placeMonitor();
    // Equal samples leave the half-weight average at 45, so the text can be compared exactly.
    frames(3, 1.0 / 45.0);
    auto* monitor = platform::GameObject::find("Diagnostics")->getComponent<PerformanceUtilScript>();
    EXPECT_TRUE(monitor->showGUI);
    EXPECT_EQ(monitor->FPSstring, "FPS: 45.00");
}

TEST(Debuger, KeepsTheLatestLinesThatFit) {
    // The text is static, so it is cleared before and after to keep this test apart from others.
    Debuger::text.clear();
    for (int i = 0; i < Debuger::kMaxLines + 5; ++i) Debuger::Log("line " + std::to_string(i));
    EXPECT_EQ(std::count(Debuger::text.begin(), Debuger::text.end(), '\n'), Debuger::kMaxLines);
    EXPECT_EQ(Debuger::text.rfind("\nline 5\n", 0), 0u) << "the oldest lines went first";
    EXPECT_NE(Debuger::text.find("line " + std::to_string(Debuger::kMaxLines + 4)), std::string::npos);
    Debuger::text.clear();
}

}  // namespace
