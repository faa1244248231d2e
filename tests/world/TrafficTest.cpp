// Scenery traffic: followers running their waypoint loops (where each kind arrives, which legs
// run at a fixed pace and whether they turn there) and ships swaying at anchor.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "platform/core/Transform.h"
#include "world/Traffic.h"

namespace {

using platform::GameObject;
using platform::Vector3;

class TrafficTest : public game_testing::GameTest {
protected:
    // A follower of class `cls` at the origin facing +z, with `count` waypoints 100 m apart along
    // +x, each turned 90 degrees (facing +x).
    WaypointFollower* follower(const std::string& cls, int count, const std::string& extraFields = "") {
        const std::string list = cls == "PlaneTakoff" ? "vectrs" : "type";
        std::string objects = "[";
        std::string paths;
        for (int i = 0; i < count; ++i) {
            objects += R"({"name": "W)" + std::to_string(i) + R"(", "position": [)" + std::to_string(100 * (i + 1)) +
                       R"(, 0, 0], "rotation": [0, 90, 0]},)";
            paths += (i ? ", \"W" : "\"W") + std::to_string(i) + "\"";
        }
        objects += R"({"name": "Mover", "components": [{"class": ")" + cls + R"(", "fields": {")" + list + R"(": [)" + paths +
                   "]" + extraFields + "}}]}]";
        const auto roots = buildScene(objects);
        return roots.back()->getComponent<WaypointFollower>();
    }
    static Vector3 at(const WaypointFollower& f) { return f.transform().position(); }
    static void place(WaypointFollower& f, const Vector3& p) { f.transform().setPosition(p); }
};

struct Kind {
    const char* cls;
    int specialLeg;  // the first leg run at a fixed pace
};

TEST_F(TrafficTest, AShortLoopComesRoundToItsFirstWaypointAndNeverRunsAFixedPaceLeg) {
    for (const Kind k : {Kind{"PlaneTakoff", 10}, {"Takeoff", 8}, {"ShipTakoff", 6}}) {
        SCOPED_TRACE(k.cls);
        WaypointFollower* f = follower(k.cls, 3, R"(, "speed": 50, "rotetespeed": 1000)");
        int maxCount = 0, laps = 0, last = 0;
        // 300 m out and 300 m back at 50 m/s is 12 s: 20 s runs more than one lap.
        for (int frame = 0; frame < 1000; ++frame) {
            f->step(0.02f);
            maxCount = std::max(maxCount, f->count);
            if (f->current == 0 && last == 2) ++laps;
            last = f->current;
            EXPECT_EQ(f->count, f->current);
        }
        EXPECT_GE(laps, 1) << "waypoint 2 reached leads to waypoint 0";
        EXPECT_EQ(maxCount, 2);
        EXPECT_LT(maxCount, k.specialLeg);
        leaveScene();
        frames(1);
    }
}

struct ArrivalCase {
    const char* cls;
    float radius;
    float distance;
    bool arrives;
};

// The aircraft loop compares the squared distance with its radius, the others the distance.
TEST_F(TrafficTest, WhereEachKindCountsAWaypointAsReached) {
    for (const ArrivalCase c : {ArrivalCase{"PlaneTakoff", 1.0f, 0.9f, true}, {"PlaneTakoff", 1.0f, 1.1f, false},
                                {"PlaneTakoff", 4.0f, 1.9f, true}, {"PlaneTakoff", 4.0f, 2.1f, false},
                                {"PlaneTakoff", 4.0f, 3.9f, false}, {"Takeoff", 4.0f, 3.9f, true},
                                {"Takeoff", 4.0f, 4.1f, false}, {"ShipTakoff", 4.0f, 3.9f, true},
                                {"ShipTakoff", 1.0f, 1.0f, false}}) {
        SCOPED_TRACE(std::string(c.cls) + " radius " + std::to_string(c.radius) + " at " + std::to_string(c.distance));
        WaypointFollower* f = follower(c.cls, 3, R"(, "wPradius": )" + std::to_string(c.radius));
        place(*f, {100.0f - c.distance, 0.0f, 0.0f});
        f->step(0.0f);  // no time passes: only the arrival test acts
        EXPECT_EQ(f->current, c.arrives ? 1 : 0);
        leaveScene();
        frames(1);
    }
}

struct PaceCase {
    const char* cls;
    int leg;
    float metresPerSecond;  // negative: the follower's own speed, turning
};

TEST_F(TrafficTest, FixedPaceLegsRunStraightAtTheirPaceAndTheOthersAtTheirSpeedWhileTurning) {
    for (const PaceCase c : {PaceCase{"PlaneTakoff", 9, -1.0f}, {"PlaneTakoff", 10, 20.0f}, {"PlaneTakoff", 11, 10.0f},
                             {"PlaneTakoff", 12, 0.5f}, {"PlaneTakoff", 13, -1.0f}, {"Takeoff", 7, -1.0f},
                             {"Takeoff", 8, 0.5f}, {"Takeoff", 9, -1.0f}, {"ShipTakoff", 6, 0.5f},
                             {"ShipTakoff", 5, -1.0f}}) {
        SCOPED_TRACE(std::string(c.cls) + " leg " + std::to_string(c.leg));
        WaypointFollower* f = follower(c.cls, 15, R"(, "speed": 3, "rotetespeed": 10)");
        f->current = f->count = c.leg;
        // Straight below the leg's waypoint, far from it; it lies along +z.
        const float x = 100.0f * static_cast<float>(c.leg + 1);
        place(*f, {x, 0.0f, -500.0f});
        f->step(0.5f);
        const float moved = glm::length(at(*f) - Vector3{x, 0.0f, -500.0f});
        const float yaw = f->transform().eulerAngles().y;
        if (c.metresPerSecond >= 0.0f) {
            EXPECT_NEAR(moved, c.metresPerSecond * 0.5f, 1e-3f);
            EXPECT_NEAR(yaw, 0.0f, 1e-3f) << "no turn on a fixed-pace leg";
        } else {
            EXPECT_NEAR(moved, 3.0f * 0.5f, 1e-3f);
            EXPECT_NEAR(yaw, 5.0f, 1e-2f) << "10 degrees a second towards the waypoint's 90";
        }
        leaveScene();
        frames(1);
    }
}

TEST_F(TrafficTest, AFollowerEndsExactlyOnAWaypointNearerThanItsStepAndCopesWithBadLoops) {
    WaypointFollower* f = follower("Takeoff", 2, R"(, "speed": 100, "rotetespeed": 1000)");
    place(*f, {99.0f, 0.0f, 0.0f});
    f->step(0.1f);
    EXPECT_EQ(at(*f), (Vector3{100.0f, 0.0f, 0.0f})) << "10 m of step, 1 m to go";
    EXPECT_NEAR(f->transform().eulerAngles().y, 90.0f, 1e-3f);
    // A loop cut shorter than its saved index restarts instead of reading past its end.
    f->current = f->count = 7;
    f->step(0.1f);
    EXPECT_LT(f->current, 2);
    leaveScene();
    frames(1);

    WaypointFollower* empty = follower("ShipTakoff", 0);
    place(*empty, {5.0f, 0.0f, 5.0f});
    empty->step(1.0f);
    EXPECT_EQ(at(*empty), (Vector3{5.0f, 0.0f, 5.0f}));
}

TEST_F(TrafficTest, AShipSwaysBetweenItsAmplitudesAndRollsAboutItsStartRoll) {
    const auto roots = buildScene(
        R"([{"name": "Ship", "position": [10, 0.5, -20], "rotation": [0, 30, 2], "components": [{"class": "ShipMovement"}]}])");
    frames(1);
    auto* ship = roots.front()->getComponent<ShipMovement>();
    struct Pose {
        float t, x, z, roll;
    };
    // With the defaults (amplitudes 4, rates 2) x and z run start - 4 .. start + 4 and back in 8 s.
    for (const Pose p : {Pose{0.0f, 6.0f, -24.0f, -2.0f}, {1.0f, 8.0f, -22.0f, 0.0f}, {2.0f, 10.0f, -20.0f, 2.0f},
                         {4.0f, 14.0f, -16.0f, 6.0f}, {6.0f, 10.0f, -20.0f, 2.0f}, {8.0f, 6.0f, -24.0f, -2.0f},
                         {9.0f, 8.0f, -22.0f, 0.0f}}) {
        SCOPED_TRACE("t " + std::to_string(p.t));
        ship->poseAt(p.t);
        const Vector3 pos = ship->transform().position();
        EXPECT_NEAR(pos.x, p.x, 1e-3f);
        EXPECT_NEAR(pos.z, p.z, 1e-3f);
        EXPECT_NEAR(pos.y, 0.5f, 1e-4f);
        // Roll read back in 0..360.
        const float roll = ship->transform().localEulerAngles().z;
        EXPECT_NEAR(std::fmod(roll + 360.0f, 360.0f), std::fmod(p.roll + 360.0f, 360.0f), 1e-2f);
        EXPECT_NEAR(ship->transform().localEulerAngles().y, 30.0f, 1e-2f);
    }
    EXPECT_FLOAT_EQ(ShipMovement::pingPong(-1.0f, 4.0f), 1.0f) << "a negative time still runs on the wave";
    EXPECT_FLOAT_EQ(ShipMovement::pingPong(3.0f, 0.0f), 0.0f) << "no amplitude, no sway";
}

// The world's own traffic: every loop's waypoints are there, the airliners come round their
// whole circuit (through the touchdown, the taxi and the pause), and the ships keep to their
// moorings or their routes.
TEST_F(TrafficTest, TheWorldsTrafficComesRoundItsLoops) {
    buildScene(R"([{"instance": "World/Traffic/Airport"}, {"instance": "World/Traffic/Sea"}, {"instance": "World/Traffic/Port"}])");
    frames(1);
    std::vector<WaypointFollower*> followers;
    platform::findObjectsOfType(followers);
    ASSERT_EQ(followers.size(), 5u) << "two airliners, a light aircraft, two ships";
    std::vector<int> most(followers.size(), 0), laps(followers.size(), 0), last(followers.size(), 0);
    std::vector<ShipMovement*> boats;
    platform::findObjectsOfType(boats);
    ASSERT_FALSE(boats.empty());
    std::vector<Vector3> moored;
    for (ShipMovement* boat : boats) moored.push_back(boat->startPos);
    // Ten minutes of game time in 0.1 s frames.
    for (int frame = 0; frame < 6000; ++frame) {
        frames(1, 0.1);
        for (size_t i = 0; i < followers.size(); ++i) {
            most[i] = std::max(most[i], followers[i]->count);
            if (followers[i]->current < last[i]) ++laps[i];
            last[i] = followers[i]->current;
        }
        for (size_t i = 0; i < boats.size(); ++i) {
            const Vector3 off = boats[i]->transform().position() - moored[i];
            ASSERT_LE(std::abs(off.x), boats[i]->PositionDistanceX + 1e-3f) << boats[i]->gameObject().name();
            ASSERT_LE(std::abs(off.z), boats[i]->PositionDistanceZ + 1e-3f) << boats[i]->gameObject().name();
        }
    }
    for (size_t i = 0; i < followers.size(); ++i) {
        SCOPED_TRACE(followers[i]->gameObject().name());
        if (dynamic_cast<ShipTakoff*>(followers[i])) {
            EXPECT_GE(most[i], 3) << "under way between the islands";
            continue;
        }
        EXPECT_GE(laps[i], 1) << "came round to its first waypoint";
        if (dynamic_cast<PlaneTakoff*>(followers[i])) {
            EXPECT_EQ(most[i], 12) << "through the touchdown, taxi and pause";
        }
    }
}

}  // namespace
