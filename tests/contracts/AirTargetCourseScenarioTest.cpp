// The air-target course off the City's waterfront, through the built game: a free flight starts
// it from its start zone and either flies it to its final target or runs out of its time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "support/GameRun.h"

namespace {

using app_test::TempDir;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::play;

GameRun flyCourse(const TempDir& dir, const std::string& script) {
    return play(dir, {"--scene", "World New", "--mode", "Free", "--script", std::string(AEROLITH_TEST_DIR) + "/scenarios/" + script});
}

std::vector<std::string> courseEvents(const GameRun& run) {
    std::vector<std::string> events;
    for (const json& c : run.of("course")) events.push_back(c["event"].get<std::string>() + " " + std::to_string(c["index"].get<int>()));
    return events;
}

TEST(AirTargetCourseScenario, FlownThroughEveryTargetInTurnItEndsAtTheFinalTarget) {
    TempDir dir;
    const GameRun run = flyCourse(dir, "course_air_targets.txt");
    EXPECT_EQ(courseEvents(run), (std::vector<std::string>{"started 0", "target 0", "target 1", "target 2", "target 3", "target 4",
                                                           "target 5", "target 6", "target 7", "finished 8"}));
    const auto course = run.of("course");
    ASSERT_FALSE(course.empty());
    EXPECT_LT(course.back()["t"].get<double>() - course.front()["t"].get<double>(), 150.0) << "inside the course's time";
    // Each report says where the next target is: the one the script flies to next.
    EXPECT_EQ(course[1]["next"], json::parse("[300.0, 35.0, 200.0]"));
    EXPECT_EQ(run.of("death").size(), 0u);
}

TEST(AirTargetCourseScenario, LeftUnfinishedItEndsOneSecondPastItsTime) {
    TempDir dir;
    const GameRun run = flyCourse(dir, "course_timeout.txt");
    EXPECT_EQ(courseEvents(run), (std::vector<std::string>{"started 0", "target 0", "timed out 1"}));
    const auto course = run.of("course");
    ASSERT_EQ(course.size(), 3u);
    // 150 s of time, counted down a second at a time to below zero.
    EXPECT_NEAR(course.back()["t"].get<double>() - course.front()["t"].get<double>(), 151.0, 0.2);
}

}  // namespace
