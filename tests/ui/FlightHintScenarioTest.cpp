// The first flight's lesson, through the built game: the line that says how to take off with the
// input in use, the steering line once the helicopter flies, and that it is given once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

using testing_support::GameRun;
using testing_support::TempDir;

struct Lesson {
    std::vector<std::string> lines;  // every change of the hint line, in order
    double flying = -1.0;            // when the helicopter first flew
    std::vector<double> at;          // when each line came
    bool stored = false;             // the lesson recorded as given
    double storedAt = -1.0;
};

Lesson fly(const std::string& script, const std::map<std::string, int>& stored = {}) {
    TempDir dir;
    app_test::writeFile(dir / "flight.txt", script);
    const GameRun run = testing_support::play(
        dir, {"--scene", "World New", "--mode", "Free", "--script", (dir / "flight.txt").string()}, stored);
    Lesson lesson;
    for (const nlohmann::json& hint : run.of("hint")) {
        lesson.lines.push_back(hint["text"]);
        lesson.at.push_back(hint["t"]);
    }
    for (const nlohmann::json& state : run.of("state")) {
        if (state["name"] == "InAir" && lesson.flying < 0.0) lesson.flying = state["t"];
    }
    for (const nlohmann::json& pref : run.of("pref")) {
        if (pref["key"] == "controls_hint_shown" && pref["value"] == 1) {
            lesson.stored = true;
            lesson.storedAt = pref["t"];
        }
    }
    return lesson;
}

// With the keys: the take-off line until it flies, then the steering line for eight seconds.
TEST(FlightHintScenario, TheFirstFlightTeachesTheKeysOnce) {
    const Lesson first = fly("wait 1\nkey down Up\nwait 8\nkey up Up\nwait 10\nquit\n");
    ASSERT_EQ(first.lines.size(), 3u);
    EXPECT_EQ(first.lines[0], "Hold \u2191 to take off");
    EXPECT_NE(first.lines[1].find("W A S D"), std::string::npos) << first.lines[1];
    EXPECT_EQ(first.lines[2], "");
    ASSERT_GT(first.flying, 0.0);
    EXPECT_LT(first.at[0], 0.1) << "there from the start";
    EXPECT_NEAR(first.at[1], first.flying, 0.05) << "the steering line as soon as it flies";
    EXPECT_NEAR(first.at[2] - first.at[1], 8.0, 0.05);
    EXPECT_TRUE(first.stored);
    EXPECT_NEAR(first.storedAt, first.flying, 0.05) << "kept from the take-off on, in case it crashes";

    const Lesson again = fly("wait 1\nkey down Up\nwait 8\nkey up Up\nwait 2\nquit\n", {{"controls_hint_shown", 1}});
    EXPECT_TRUE(again.lines.empty()) << "once per install";
}

// A flight that ends before it ever flew has not had the lesson: the next one gives it again.
// On the on-screen throttle stick the lines speak of the sticks.
TEST(FlightHintScenario, TheLinesFollowTheInputInUse) {
    const Lesson stopped = fly("wait 1\nkey down Up\nwait 2\nkey up Up\nwait 2\nquit\n");
    ASSERT_FALSE(stopped.lines.empty());
    EXPECT_EQ(stopped.lines.back(), "Hold \u2191 to take off");
    EXPECT_FALSE(stopped.stored);

    // The middle of the throttle stick at 1280x720, then most of the way up.
    const Lesson sticks = fly("wait 1\nmouse down 1114 562\nmouse move 1114 470\nwait 9\nmouse up\nwait 1\nquit\n");
    ASSERT_GE(sticks.lines.size(), 3u);
    EXPECT_EQ(sticks.lines[0], "Hold \u2191 to take off") << "the keys, before anything is touched";
    EXPECT_EQ(sticks.lines[1], "Hold the right-hand stick up to take off");
    EXPECT_NE(sticks.lines[2].find("Left-hand stick"), std::string::npos) << sticks.lines[2];
}

}  // namespace
