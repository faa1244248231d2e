// Missions and training levels through the built game, judged by its trace, on the test layout
// (LevelContent.h) flown with the automation pilot. What is judged is the level's side: its
// scenery switched on, the aircraft at the level's start, checkpoints, the finish zone and the
// timer reporting to the goal rule, the win or the time-out with its events, pages and stored
// progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "LevelContent.h"
#include "support/GameRun.h"

namespace {

using app_test::TempDir;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::play;
using levels_testing::levelContent;

GameRun playLevel(const TempDir& dir, const std::string& mode, const std::string& level, const std::string& script,
                  std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--content", levelContent(dir).string(), "--scene", "World New", "--mode", mode,
                                     "--level", level, "--script", std::string(AEROLITH_TEST_DIR) + "/scenarios/" + script,
                                     "--max-seconds", "600"};
    args.insert(args.end(), extra.begin(), extra.end());
    return play(dir, args);
}

std::vector<std::string> pages(const GameRun& run) {
    std::vector<std::string> names;
    for (const json& p : run.of("page")) {
        if (names.empty() || names.back() != p["name"]) names.push_back(p["name"]);
    }
    return names;
}

// The last value each key was written with during the run.
std::map<std::string, json> storedInts(const GameRun& run) {
    std::map<std::string, json> values;
    for (const json& p : run.of("pref")) values[p["key"]] = p["value"];
    return values;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The shipped levels as a player meets them: the levels tool's layout on the islands, each in
// its own aeroplane flown by the automation pilot, through the built game.
GameRun playShipped(const TempDir& dir, const std::string& mode, const std::string& level, const std::string& script,
                    std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--scene", "World New", "--mode", mode, "--level", level, "--script",
                                     std::string(AEROLITH_TEST_DIR) + "/scenarios/" + script, "--max-seconds", "900"};
    args.insert(args.end(), extra.begin(), extra.end());
    return play(dir, args);
}

TEST(LevelScenario, AShippedMissionFlownThroughItsRingsIsWonAndOpensTheNext) {
    TempDir dir;
    const GameRun run = playShipped(dir, "Mission", "8", "level_mission_9_shipped.txt");

    ASSERT_EQ(run.of("spawn").size(), 1u);
    EXPECT_EQ(run.of("spawn")[0]["name"], "Amphian") << "the level's aeroplane";
    EXPECT_TRUE(run.of("death").empty());
    std::vector<std::string> progress;
    for (const json& l : run.of("level")) {
        if (l["event"] == "checkpoint") progress.push_back(l["progress"]);
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"1/6", "2/6", "3/6", "4/6", "5/6", "6/6"}));
    EXPECT_TRUE(has(run.gameplayEventNames(), "win_Mission_8"));
    ASSERT_EQ(run.of("win").size(), 1u);
    EXPECT_EQ(run.of("win")[0]["stars"], 3);
    const auto stored = storedInts(run);
    EXPECT_EQ(stored.at("level_stars_count_8"), 3);
    EXPECT_EQ(stored.at("player_achievedMission"), 9) << "the tenth mission is open";
    EXPECT_EQ(pages(run).back(), "WinPageScript");
}

TEST(LevelScenario, AShippedTrainingLevelOfEachGroupIsWonWithThreeStars) {
    const struct {
        const char* level;  // across the groups
        const char* script;
        const char* group;
        int id;
        const char* aeroplane;
    } cases[] = {
        {"0", "level_real_takeoff.txt", "takeoff", 0, "PLZ 104"},       // TAKEOFF 1: two rings on the climb-out
        {"6", "level_flight_3_shipped.txt", "flight", 2, "PLZ 104"},    // FLIGHT 3: 22 rings on two circles
        {"8", "level_landing_1_shipped.txt", "landing", 0, "PLZ 104"},  // LANDING 1: a circuit and a stop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        const GameRun run = playShipped(dir, "Training", c.level, c.script);
        ASSERT_EQ(run.of("spawn").size(), 1u);
        EXPECT_EQ(run.of("spawn")[0]["name"], c.aeroplane);
        EXPECT_TRUE(run.of("death").empty());
        EXPECT_TRUE(has(run.gameplayEventNames(), "win_Training_" + std::to_string(c.id)));
        ASSERT_EQ(run.of("win").size(), 1u);
        EXPECT_EQ(run.of("win")[0]["stars"], 3);
        const auto stored = storedInts(run);
        EXPECT_EQ(stored.at(std::string("level_stars_count_") + c.group + "_" + std::to_string(c.id)), 3);
        EXPECT_EQ(stored.at(std::string("training_current_level_for_") + c.group), c.id + 1) << "the group's next level is open";
        EXPECT_FALSE(stored.count("level_stars_count_" + std::to_string(c.id))) << "no mission's rating is touched";
        EXPECT_EQ(pages(run).back(), "WinPageScript");
        // The win page stops the clock under a landing still rolling out: the task ends there
        // all the same, and the script's last lines run.
        std::vector<std::string> ends;
        for (const json& p : run.of("pilot")) {
            if (p["event"] != "start" && p["command"] == "land") ends.push_back(p["event"]);
        }
        if (std::string(c.group) == "landing") {
            EXPECT_EQ(ends, (std::vector<std::string>{"landed"}));
        }
        ASSERT_FALSE(run.of("quit").empty());
        EXPECT_EQ(run.of("quit").back()["reason"], "script");
    }
}

// In its own aeroplane: the level's start on the Airport's runway (an island a new game has not
// bought), the take-off roll and the climb-out through the gate, which the aeroplane flies
// through without taking it for the ground.
TEST(LevelScenario, ALevelsAeroplaneTakesOffThroughItsGate) {
    TempDir dir;
    const GameRun run = playLevel(dir, "Training", "1", "level_takeoff_plane.txt", {"--group", "TAKEOFF"});
    ASSERT_EQ(run.of("spawn").size(), 1u);
    EXPECT_EQ(run.of("spawn")[0]["name"], "DHC-2 Beaver");
    EXPECT_TRUE(run.of("death").empty());
    EXPECT_TRUE(has(run.gameplayEventNames(), "win_Training_1"));
    const auto stored = storedInts(run);
    EXPECT_EQ(stored.at("level_stars_count_takeoff_1"), 3);
    EXPECT_EQ(stored.at("training_current_level_for_takeoff"), 2);
    EXPECT_EQ(pages(run).back(), "WinPageScript");
}

// Frames of one physics step each, so that the timer's seven minutes are seven minutes of play.
// Only the take-off group has levels on a clock; the others count up and cannot run out.
TEST(LevelScenario, AShippedTrainingLevelWhoseTimeRunsOutEndsOnTheDeathPage) {
    TempDir dir;
    const GameRun run = playShipped(dir, "Training", "2", "level_takeoff_3_out_of_time_shipped.txt", {"--frame-dt", "0.02"});
    ASSERT_EQ(run.of("spawn").size(), 1u);
    EXPECT_EQ(run.of("spawn")[0]["name"], "Piper PA46");
    ASSERT_EQ(run.of("death").size(), 1u);
    EXPECT_EQ(run.of("death")[0]["reason"], "TIME");
    EXPECT_NEAR(run.of("death")[0]["t"].get<double>(), 420.0, 1.0);
    const auto events = run.gameplayEventNames();
    EXPECT_TRUE(has(events, "die_game_Training_TAKEOFF_2")) << "the group and the level's id";
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("crash_TIME_", 0) == 0; }), 1);
    EXPECT_TRUE(run.of("win").empty());
    EXPECT_EQ(pages(run).back(), "DeathPageScript");
}

}  // namespace
