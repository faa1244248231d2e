// Whole runs of the built game through its scenes, judged by the trace: the intro into the menu,
// the flight's start point, and a crash into the sea with what it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "platform/core/GameObject.h"
#include "support/GameRun.h"

namespace {

using app_test::TempDir;
using testing_support::GameRun;
using testing_support::play;
using nlohmann::json;

json readContent(const std::string& resourcePath) {
    return json::parse(app_test::readFile(std::string(AEROLITH_CONTENT_DIR) + "/" + resourcePath + ".json"));
}

struct Marker {
    std::vector<double> position;
    double facing = 0.0;
};

// The start points of the world, from the world's own content: island root plus marker offset.
std::map<std::string, Marker> startPoints() {
    std::map<std::string, Marker> found;
    const json world = readContent("World/World");
    for (const json& root : world["prefab"]["children"]) {
        for (const json& child : root.value("children", json::array())) {
            for (const json& component : child.value("components", json::array())) {
                if (component["class"] != "HelicopterLoadPosition") continue;
                const json& f = component["fields"];
                Marker m;
                for (int i = 0; i < 3; ++i) m.position.push_back(root["position"][i].get<double>() + child["position"][i].get<double>());
                m.facing = child.value("rotation", json::array({0, 0, 0}))[1];
                found[f["island"].get<std::string>() + " " + std::to_string(f.value("index", 0))] = m;
            }
        }
    }
    return found;
}

TEST(WorldScenario, IntroRunsIntoTheMenu) {
    TempDir dir;
    const GameRun run = play(dir, {"--max-seconds", "10"});
    const auto scenes = run.of("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "Intro");
    EXPECT_EQ(scenes[1]["name"], "OrlenMenu");
    // The menu follows the end of the title sequence, not before.
    const double duration = readContent("Video/Intro")["fields"]["duration"];
    EXPECT_GE(scenes[1]["t"].get<double>(), duration);
    EXPECT_LT(scenes[1]["t"].get<double>(), duration + 0.5);
}

// The helicopter appears 2 m above the start point the progress names, facing as it faces, and
// settles on its pad. A start point that is not there, or on a hidden island, gives way to the
// first one shown.
TEST(WorldScenario, FlightStartsAboveTheRecordedStartPoint) {
    const auto points = startPoints();
    ASSERT_EQ(points.size(), 5u) << "one start point per island";
    struct Case {
        std::map<std::string, int> stored;
        std::string expected;
        std::string mode = "Free";
    };
    const std::vector<Case> cases = {
        {{}, "City 0"},
        {{{"load_position_island", 1}, {"load_position_index", 0}, {"island_unlocked_Port", 1}}, "Port 0"},
        {{{"load_position_island", 1}, {"load_position_index", 0}}, "City 0"},  // Port still locked
        {{{"load_position_island", 4}, {"load_position_index", 3}, {"island_unlocked_Rocky", 1}}, "City 0"},
        // Every other island's pad, while the island is locked, gives way to the City's too.
        {{{"load_position_island", 2}, {"load_position_index", 0}}, "City 0"},
        {{{"load_position_island", 3}, {"load_position_index", 0}}, "City 0"},
        {{{"load_position_island", 4}, {"load_position_index", 0}}, "City 0"},
        // Job mode is the same: a locked island's pad is never where a job flight begins.
        {{{"load_position_island", 1}, {"load_position_index", 0}}, "City 0", "Job"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + " from " + std::to_string(c.stored.size()) + " stored values");
        TempDir dir;
        const GameRun run = play(dir, {"--scene", "World New", "--mode", c.mode, "--max-seconds", "3"}, c.stored);
        const auto spawns = run.of("spawn");
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0]["name"], "Devezorad");
        EXPECT_EQ(spawns[0]["from"], c.expected);
        const Marker& marker = points.at(c.expected);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(spawns[0]["pos"][i].get<double>(), marker.position[i] + (i == 1 ? 2.0 : 0.0), 1e-3);
        }
        EXPECT_NEAR(spawns[0]["rot"][1].get<double>(), marker.facing, 1e-3);
        EXPECT_EQ(run.stateNames(), (std::vector<std::string>{"OnStart", "Landed"}));
        const json last = run.of("sample").back();
        EXPECT_NEAR(last["pos"][1].get<double>(), marker.position[1], 0.1) << "resting on the pad";
    }
}

TEST(WorldScenario, FlyingIntoTheSeaEndsTheFlight) {
    TempDir dir;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                               std::string(AEROLITH_TEST_DIR) + "/scenarios/world_sea_crash.txt"});
    // The start island streams in first; the crash then reports in the order the game manager
    // sends; the retry from the death page reports, tries an advert and streams the island again.
    const std::vector<std::string> expected{"load_island_City",       "die_game_Free_Devezorad", "crash_WATER_CRASH_Devezorad",
                                            "restart_Free_Devezorad", "ad_local_shown",          "load_island_City"};
    EXPECT_EQ(run.gameplayEventNames(), expected);
    EXPECT_EQ(GameRun::gameplayOnly(run.analytics), expected);
    const auto deaths = run.of("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["reason"], "WATER_CRASH");
    const auto& states = run.stateNames();
    ASSERT_FALSE(states.empty());
    EXPECT_NE(std::find(states.begin(), states.end(), "Explosion"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "InAir"), states.end()) << "it flew before it fell";

    // The death page opens a second after the report, offering what the script then presses.
    const double died = deaths[0]["t"];
    std::optional<json> deathPage;
    for (const json& page : run.of("page")) {
        if (page["name"] == "DeathPageScript") deathPage = page;
    }
    ASSERT_TRUE(deathPage) << "no death page after the death";
    EXPECT_NEAR((*deathPage)["t"].get<double>(), died + 1.0, 0.05);
    const std::vector<std::string> widgets = (*deathPage)["widgets"];
    const std::string retry = "World/Canvas/DeathPage/Retry";  // the path the script clicks
    EXPECT_EQ(widgets, (std::vector<std::string>{retry, "World/Canvas/DeathPage/Menu"}));

    // Retry reloads the world: a second scene record for it, after the page.
    const auto scenes = run.of("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "World New");
    EXPECT_GT(scenes[1]["t"].get<double>(), (*deathPage)["t"].get<double>());

    // The pages a player sees, in order: the in-flight display (as the engine starts on it, and
    // as the controller shows it), the death page, the loading page the retry switches to, and
    // the new world's display. The restart is reported as the loading page opens.
    std::vector<std::string> pages;
    std::optional<double> loadingAt;
    for (const json& page : run.of("page")) {
        pages.push_back(page["name"]);
        if (page["name"] == "LoadingPageScript") loadingAt = page["t"].get<double>();
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"GameUIScript", "GameUIScript", "DeathPageScript", "LoadingPageScript",
                                               "GameUIScript", "GameUIScript"}));
    ASSERT_TRUE(loadingAt);
    for (const json& event : run.of("event")) {
        if (event["name"] == "restart_Free_Devezorad") {
            EXPECT_DOUBLE_EQ(event["t"].get<double>(), *loadingAt);
        }
    }
    EXPECT_LE(*loadingAt, scenes[1]["t"].get<double>());

    // The wreck sinks, the chase camera stays above the sea (its surface is at 0 m) and looks at
    // where it went in, so the death page stands over the water and not over the sea floor.
    double deepest = 0.0;
    int watched = 0;
    for (const json& sample : run.of("sample")) {
        if (sample["t"].get<double>() >= *loadingAt) break;
        ASSERT_TRUE(sample.contains("camera"));
        EXPECT_GT(sample["camera"][1].get<double>(), 1.0) << "at " << sample["t"];
        if (sample.contains("pos") && sample["state"] == "Explosion") {
            deepest = std::min(deepest, sample["pos"][1].get<double>());
            ++watched;
        }
    }
    EXPECT_GT(watched, 0);
    EXPECT_LT(deepest, -4.0) << "the wreck went well under";
}

// Pausing in flight freezes the helicopter where it is: every sample from the frame the pause
// page opens to the frame the player continues holds the same position and velocity, to the
// last digit, and the flight then carries on from there.
TEST(WorldScenario, PauseFreezesTheFlightUntilContinue) {
    TempDir dir;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                               std::string(AEROLITH_TEST_DIR) + "/scenarios/world_pause.txt"});
    std::optional<int> pausedAt, continuedAt;
    for (const json& page : run.of("page")) {
        if (page["name"] == "PausePageScript") pausedAt = page["frame"].get<int>();
        if (pausedAt && !continuedAt && page["name"] == "GameUIScript") continuedAt = page["frame"].get<int>();
    }
    ASSERT_TRUE(pausedAt && continuedAt) << "the script pauses and continues";
    std::vector<json> held, after;
    std::optional<json> before;
    for (const json& sample : run.of("sample")) {
        const int frame = sample["frame"];
        if (frame < *pausedAt) before = sample;
        else if (frame <= *continuedAt) held.push_back(sample);
        else after.push_back(sample);
    }
    ASSERT_TRUE(before);
    ASSERT_GE(held.size(), 8u) << "several seconds of pause";
    ASSERT_FALSE(after.empty());
    EXPECT_EQ((*before)["state"], "InAir");
    EXPECT_GT((*before)["vel"][1].get<double>(), 1.0) << "climbing as it was paused";
    for (const json& sample : held) {
        SCOPED_TRACE(sample.dump());
        EXPECT_EQ(sample["pos"], held.front()["pos"]);
        EXPECT_EQ(sample["vel"], held.front()["vel"]);
    }
    EXPECT_EQ(held.back()["timescale"], 0.0);
    EXPECT_EQ(after.front()["timescale"], 1.0);
    // The climb resumes from the held height, by no more than a frame's worth of samples.
    const double heldHeight = held.front()["pos"][1], resumed = after.front()["pos"][1];
    EXPECT_GT(resumed, heldHeight);
    EXPECT_LT(resumed - heldHeight, 0.3 * held.front()["vel"][1].get<double>() + 0.1);
}

// A desktop player's Escape: it pauses the flight (the clock stops with it) and pressed again
// continues; on the settings page reached from the pause page it goes back to the pause page.
TEST(WorldScenario, EscapePausesTheFlightAndStepsBackThroughThePages) {
    TempDir dir;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                               std::string(AEROLITH_TEST_DIR) + "/scenarios/world_escape.txt"});
    std::vector<std::string> pages;
    std::vector<int> frames;
    for (const json& page : run.of("page")) {
        pages.push_back(page["name"]);
        frames.push_back(page["frame"]);
    }
    ASSERT_GE(pages.size(), 2u);
    const std::vector<std::string> afterStart(pages.begin() + 2, pages.end());  // the world's own two
    EXPECT_EQ(afterStart, (std::vector<std::string>{"PausePageScript", "GameUIScript", "PausePageScript",
                                                    "SettingsPageScript", "PausePageScript", "GameUIScript"}));
    ASSERT_EQ(pages.size(), 8u);
    for (const json& sample : run.of("sample")) {
        const int frame = sample["frame"];
        const bool paused = (frame > frames[2] && frame < frames[3]) || (frame > frames[4] && frame < frames[7]);
        const bool flying = frame > frames[7] || (frame > frames[3] && frame < frames[4]);
        if (paused) {
            EXPECT_EQ(sample["timescale"], 0.0) << "frame " << frame;
        }
        if (flying) {
            EXPECT_EQ(sample["timescale"], 1.0) << "frame " << frame;
        }
    }
    EXPECT_EQ(run.of("sample").back()["state"], "InAir");
}

// Someone who has seen the intro skips it with Escape, Space, Return or a click: the menu comes
// at once instead of after the whole title sequence.
TEST(WorldScenario, AKeyOrAClickSkipsTheIntro) {
    const double duration = readContent("Video/Intro")["fields"]["duration"];
    for (const std::string press : {"key down Escape\nwait 0.1\nkey up Escape", "key down Space\nwait 0.1\nkey up Space",
                                    "key down Return\nwait 0.1\nkey up Return", "mouse down 640 360\nwait 0.1\nmouse up"}) {
        SCOPED_TRACE(press);
        TempDir dir;
        app_test::writeFile(dir / "skip.txt", "wait 1\n" + press + "\nwait 1.5\nquit\n");
        const GameRun run = play(dir, {"--script", (dir / "skip.txt").string()});
        const auto scenes = run.of("scene");
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[1]["name"], "OrlenMenu");
        EXPECT_LT(scenes[1]["t"].get<double>(), 1.6);
        EXPECT_LT(scenes[1]["t"].get<double>(), duration);
    }
}

// Out past the islands the message line says so and points home, again and again while the
// helicopter stays out there; over the islands it says nothing. Only the City is shown on a
// fresh install, so the way home is the City.
TEST(WorldScenario, BeyondTheIslandsTheDisplaySaysSoAndPointsHome) {
    TempDir dir;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                               std::string(AEROLITH_TEST_DIR) + "/scenarios/world_open_sea.txt"});
    const auto notices = run.of("notice");
    ASSERT_GE(notices.size(), 4u);
    const double first = notices[0]["t"];
    for (const json& sample : run.of("sample")) {
        if (!sample.contains("pos")) continue;
        const double out = std::abs(sample["pos"][2].get<double>());
        if (sample["t"].get<double>() < first - 0.5) {
            EXPECT_LT(out, 1500.0) << "no word while over the islands, at " << sample["t"];
        }
    }
    EXPECT_EQ(notices[0]["text"], "Open sea \u2014 turn back for City, 5 mi");
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_NEAR(notices[i]["t"].get<double>() - notices[i - 1]["t"].get<double>(), 6.0, 0.6);
    }
    // Turned most of the way round to the right, home lies to the left.
    EXPECT_EQ(notices.back()["text"], "Open sea \u2014 turn left for City, 6 mi");
}

}  // namespace
