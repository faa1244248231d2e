// The air-target course in a small scene: a start zone, three targets and a final target on a
// line, flown through by a stand-in aircraft (or its cargo) moved from one to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "contracts/AirTargetCourse.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "support/LogCapture.h"

namespace {

using platform::GameObject;
using platform::Vector3;

// Builds the JSON of one trigger box centred on (0, 30, z). The role is used as the name of the
// CheckPoint field set to true, so it must be spelt exactly as that field is, "finaly" included.
// The box is 3 deep and the flyer's is 2, so they touch only within 2.5 of z: at 30 the flyer is
// clear of both the start at 0 and T1 at 100.
std::string zone(const std::string& name, float z, const std::string& role, bool active = true) {
    return R"({"name": ")" + name + R"(", "layer": "Trigger", "active": )" + (active ? "true" : "false") +
           R"(, "position": [0, 30, )" + std::to_string(z) +
           R"(], "components": [{"class": "BoxCollider", "fields": {"size": [10, 10, 3], "isTrigger": true}},
              {"class": "CheckPoint", "fields": {")" + role + R"(": true}}]})";
}

class AirTargetCourseTest : public game_testing::GameTest {
protected:
    CheckPointController* course = nullptr;
    GameObject* flyer = nullptr;

    // Looks up course, flyer and zones afresh, so a test may call it again after leaving the
    // earlier scene. The targets are built active and only the final is not, so it is the
    // controller that has to hide the targets. It returns void because the ASSERT macros need
    // that.
    void build(int contractTime, bool haveCargo, const std::string& flyerTag) {
        buildScene(R"([
          {"name": "Course", "components": [{"class": "CheckPointController", "fields": {
             "airTargetContent": "Targets", "finallyContract": "Final", "startContract": "Start",
             "contractTime": )" + std::to_string(contractTime) + R"(, "haveCargo": )" + (haveCargo ? "true" : "false") + R"(}}]},
          )" + zone("Start", 0, "start") + R"(,
          {"name": "Targets", "children": [)" + zone("T1", 100, "airTarget") + "," + zone("T2", 200, "airTarget") + "," +
                   zone("T3", 300, "airTarget") + R"(]},
          )" + zone("Final", 400, "finaly", false) + R"(,
          {"name": "Flyer", "tag": ")" + flyerTag + R"(", "layer": "Player", "position": [0, 30, 0],
           "components": [{"class": "BoxCollider", "fields": {"size": [2, 2, 2]}},
                          {"class": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}}]}
        ])");
        // The controller needs its first frames to turn the names in its fields into objects,
        // which are read just below.
        frames(2);
        course = CheckPointController::instance();
        flyer = GameObject::find("Flyer");
        ASSERT_TRUE(course && flyer);
        // The order here is the order of the digits in shown(): start, the targets in course
        // order, final.
        zones = {course->startContract.get()};
        for (const auto& target : course->airTargets) zones.push_back(target.get());
        zones.push_back(course->finallyContract.get());
        ASSERT_EQ(zones.size(), 5u);
    }
    // Puts the flyer down at z without crossing what lies between, so only the zone at z can be
    // touched. The frames afterwards give the physics time to report what was entered or left.
    void flyTo(float z, int steps = 3) {
        flyer->transform().setPosition({0.0f, 30.0f, z});
        // Without this, speed left from an earlier contact would carry the flyer away from z
        // during the frames.
        flyer->getComponent<platform::Rigidbody>()->setVelocity(Vector3(0.0f));
        frames(steps);
    }
    // Which of start, T1, T2, T3 and final are shown, as a word of 0 and 1.
    std::string shown() const {
        std::string s;
        for (GameObject* object : zones) s += object->activeSelf() ? '1' : '0';
        return s;
    }
    std::vector<GameObject*> zones;
};

TEST_F(AirTargetCourseTest, LeavingTheStartShowsTheTargetsOneByOneThenTheFinalAndReachingItEndsTheCourse) {
    build(60, false, "Player");
    EXPECT_EQ(shown(), "10000") << "the targets hidden before the start";
    // The flyer is built inside the start zone, and it is leaving the zone that starts the course.
    flyTo(30);
    EXPECT_EQ(shown(), "01000");
    EXPECT_TRUE(course->running());
    EXPECT_EQ(CheckPointController::activateAirTAregtID, 0);
    flyTo(100);
    EXPECT_EQ(shown(), "00100");
    // A hidden target further on counts nothing until its turn.
    flyTo(300);
    // Off T3 again before T2 is reached, so that T3 is not shown around a flyer already inside it
    // and the later move to 300 is a fresh entry.
    flyTo(250);
    EXPECT_EQ(shown(), "00100");
    flyTo(200);
    EXPECT_EQ(shown(), "00010");
    flyTo(300);
    EXPECT_EQ(shown(), "00001");
    // The ID went from 0 at the start to 3 here, one up for each target reached in turn.
    EXPECT_EQ(CheckPointController::activateAirTAregtID, 3);
    flyTo(400);
    EXPECT_EQ(shown(), "00000");
    EXPECT_FALSE(course->running());
    // Seven moves of three frames at 0.02 s take about 0.4 s, so hardly anything of the 60 can be
    // gone.
    EXPECT_GT(course->contractTime, 50) << "the countdown stopped with time left";
    const int left = course->contractTime;
    // 200 frames are 4 s, enough for a countdown still running to show a lower number.
    frames(200);
    EXPECT_EQ(course->contractTime, left);

    // The start zone is gone for good: flying back through it starts nothing.
    flyTo(0);
    flyTo(30);
    EXPECT_EQ(shown(), "00000");
    EXPECT_FALSE(course->running());
}

TEST_F(AirTargetCourseTest, TheCourseEndsOneSecondPastItsTimeUnlessTheFinalComesFirst) {
    for (const int seconds : {0, 2}) {
        SCOPED_TRACE("contractTime " + std::to_string(seconds));
        build(seconds, false, "Player");
        // A single step, to match the frame count that begins at 1 below.
        flyTo(30, 1);
        ASSERT_TRUE(course->running());
        // Each second is waited out on the first frame past it, so the end may come a frame late
        // for every second counted, never early.
        int frame = 1;
        // The limit of 1000 frames, 20 s, makes a course that never ends fail the checks instead
        // of hanging the test.
        while (course->running() && frame < 1000) {
            frames(1);
            ++frame;
        }
        const float ended = 0.02f * static_cast<float>(frame);
        EXPECT_GE(ended, static_cast<float>(seconds + 1) - 1e-3f);
        // With 2 s the count goes 2, 1, 0, -1, three waits, so the end must fall between 3 s and
        // 3.08 s; with 0 s it falls between 1 s and 1.04 s.
        EXPECT_LE(ended, static_cast<float>(seconds + 1) + 0.02f * static_cast<float>(seconds + 2));
        EXPECT_EQ(course->contractTime, -1);
        EXPECT_EQ(shown(), "00000");
        flyTo(100);
        EXPECT_EQ(CheckPointController::activateAirTAregtID, 0) << "a target after the time counts nothing";
        // The next round builds objects of the same names, so the old ones must be gone before
        // they are looked up.
        leaveScene();
        frames(1);
    }
}

TEST_F(AirTargetCourseTest, ACargoCourseCountsOnlyTheCargo) {
    build(60, true, "Player");
    flyTo(30);
    EXPECT_FALSE(course->running()) << "the aircraft alone does not start a cargo course";
    leaveScene();
    frames(1);

    build(60, true, "cargo");
    flyTo(30);
    EXPECT_TRUE(course->running());
    flyTo(100);
    EXPECT_EQ(shown(), "00100");
}

TEST_F(AirTargetCourseTest, ACourseWithoutAFinalTargetSaysSoAndStillRuns) {
    // Must exist before the scene is built, or the message logged while the course starts up would
    // be missed.
    testing_support::LogCapture log;
    // Written out here because build() always names a final target and insists on five zones. The
    // zones list stays empty in this test, so shown() has nothing to tell.
    buildScene(R"([
      {"name": "Course", "components": [{"class": "CheckPointController", "fields": {
         "airTargetContent": "Targets", "startContract": "Start", "contractTime": 10}}]},
      )" + zone("Start", 0, "start") + R"(,
      {"name": "Targets", "children": [)" + zone("T1", 100, "airTarget") + R"(]},
      {"name": "Flyer", "tag": "Player", "layer": "Player", "position": [0, 30, 0],
       "components": [{"class": "BoxCollider", "fields": {"size": [2, 2, 2]}},
                      {"class": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}}]}
    ])");
    frames(2);
    EXPECT_TRUE(log.mentions("Finaly target not found"));
    flyer = GameObject::find("Flyer");
    course = CheckPointController::instance();
    ASSERT_TRUE(course);
    flyTo(30);
    flyTo(100);
    EXPECT_EQ(CheckPointController::activateAirTAregtID, 1);
    EXPECT_TRUE(course->running()) << "nothing to finish at: the time ends it";
}

}  // namespace
