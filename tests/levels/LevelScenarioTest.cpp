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
                  std::vector<std::string> extra = {}, bool standIns = true) {
    std::vector<std::string> args = {"--content", levelContent(dir, standIns).string(), "--scene", "World New", "--mode", mode,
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

TEST(LevelScenario, AMissionFlownThroughItsGatesIsWonAndOpensTheNext) {
    TempDir dir;
    const GameRun run = playLevel(dir, "Mission", "0", "level_mission_gates.txt");

    ASSERT_EQ(run.of("spawn").size(), 1u);
    EXPECT_EQ(run.of("spawn")[0]["from"], "Planes/PLZ 104") << "the level's aeroplane";
    EXPECT_EQ(run.of("spawn")[0]["pos"], json::array({0.0, 2.3, 0.0})) << "on the level's start (the spawner drops it 0.3 m)";
    std::vector<std::string> progress;
    for (const json& l : run.of("level")) {
        if (l["event"] == "checkpoint") progress.push_back(l["progress"]);
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"1/2", "2/2"}));
    EXPECT_TRUE(has(run.gameplayEventNames(), "win_Mission_0"));
    ASSERT_EQ(run.of("win").size(), 1u);
    EXPECT_EQ(run.of("win")[0]["stars"], 3) << "both gates well inside 160 s of the 210";
    const auto stored = storedInts(run);
    EXPECT_EQ(stored.at("level_stars_count_0"), 3);
    EXPECT_EQ(stored.at("player_achievedMission"), 1) << "the second mission is open";
    EXPECT_EQ(pages(run).back(), "WinPageScript");
    EXPECT_TRUE(run.of("death").empty());
}

TEST(LevelScenario, ATrainingLevelOfEachGroupIsWonWithThreeStars) {
    const struct {
        const char* level;  // across the groups
        const char* script;
        const char* group;
    } cases[] = {
        {"0", "level_takeoff_gate.txt", "takeoff"},   // TAKEOFF 1: one gate
        {"4", "level_flight_chain.txt", "flight"},    // FLIGHT 1: three of a random chain
        {"8", "level_landing_pad.txt", "landing"},    // LANDING 1: a stop in the finish zone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        const GameRun run = playLevel(dir, "Training", c.level, c.script);
        EXPECT_TRUE(has(run.gameplayEventNames(), "win_Training_0"));
        ASSERT_EQ(run.of("win").size(), 1u);
        EXPECT_EQ(run.of("win")[0]["stars"], 3);
        const auto stored = storedInts(run);
        EXPECT_EQ(stored.at(std::string("level_stars_count_") + c.group + "_0"), 3);
        EXPECT_EQ(stored.at(std::string("training_current_level_for_") + c.group), 1) << "the group's second level is open";
        EXPECT_FALSE(stored.count("level_stars_count_0")) << "no mission's rating is touched";
        EXPECT_EQ(pages(run).back(), "WinPageScript");
    }
}

// In its own aeroplane: the level's start on the Airport's runway (an island a new game has not
// bought), the take-off roll and the climb-out through the gate, which the aeroplane flies
// through without taking it for the ground.
TEST(LevelScenario, ALevelsAeroplaneTakesOffThroughItsGate) {
    TempDir dir;
    const GameRun run = playLevel(dir, "Training", "1", "level_takeoff_plane.txt", {"--group", "TAKEOFF"}, false);
    ASSERT_EQ(run.of("spawn").size(), 1u);
    EXPECT_EQ(run.of("spawn")[0]["name"], "DHC-2 Beaver");
    EXPECT_TRUE(run.of("death").empty());
    EXPECT_TRUE(has(run.gameplayEventNames(), "win_Training_1"));
    const auto stored = storedInts(run);
    EXPECT_EQ(stored.at("level_stars_count_takeoff_1"), 3);
    EXPECT_EQ(stored.at("training_current_level_for_takeoff"), 2);
    EXPECT_EQ(pages(run).back(), "WinPageScript");
}

// The shipped layout of "TAKEOFF 1" (the levels tool's), its shipped PLZ 104 and the aeroplane
// pilot: nothing of the test layout.
TEST(LevelScenario, TheShippedFirstTakeoffIsWonInItsOwnAeroplane) {
    TempDir dir;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Training", "--level", "0", "--script",
                                   std::string(AEROLITH_TEST_DIR) + "/scenarios/level_real_takeoff.txt", "--max-seconds", "600"});
    ASSERT_EQ(run.of("spawn").size(), 1u);
    EXPECT_EQ(run.of("spawn")[0]["name"], "PLZ 104");
    EXPECT_TRUE(run.of("death").empty());
    EXPECT_TRUE(has(run.gameplayEventNames(), "win_Training_0"));
    ASSERT_EQ(run.of("win").size(), 1u);
    EXPECT_EQ(run.of("win")[0]["stars"], 3);
    EXPECT_EQ(storedInts(run).at("level_stars_count_takeoff_0"), 3);
    EXPECT_EQ(pages(run).back(), "WinPageScript");
}

// Frames of one physics step each, so that the timer's seven minutes are seven minutes of play.
TEST(LevelScenario, ATrainingLevelWhoseTimeRunsOutEndsOnTheDeathPage) {
    TempDir dir;
    const GameRun run = playLevel(dir, "Training", "2", "level_takeoff_out_of_time.txt", {"--frame-dt", "0.02"});
    ASSERT_EQ(run.of("death").size(), 1u);
    EXPECT_EQ(run.of("death")[0]["reason"], "TIME");
    EXPECT_NEAR(run.of("death")[0]["t"].get<double>(), 420.0, 1.0);
    const auto events = run.gameplayEventNames();
    EXPECT_TRUE(has(events, "die_game_Training_TAKEOFF_2"));
    EXPECT_TRUE(has(events, "crash_TIME_Devezorad"));
    EXPECT_TRUE(run.of("win").empty());
    EXPECT_EQ(pages(run).back(), "DeathPageScript");
}

}  // namespace
