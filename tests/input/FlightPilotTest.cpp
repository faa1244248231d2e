// The automation pilot's control law on its own: the throttle it picks holds the climb rate it
// wants on every model of the fleet, it steers in the helicopter's own frame whichever way the
// helicopter faces, and its tasks go through takeoff, arrival and touchdown in order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "helicopter/HelicopterControllerScript.h"
#include "helicopter/HelicopterManagerScript.h"
#include "input/FlightPilot.h"

namespace {

using Aerolith::FlightPilot;
using Aerolith::PilotAircraft;
using Aerolith::PilotProgress;
using Aerolith::PilotReading;
using Aerolith::PilotSticks;
using Aerolith::Helicopter::HelicopterManagerScript;
using platform::Vector3;

// The figures of a model as its prefab gives them.
PilotAircraft aircraftOf(const std::filesystem::path& prefab) {
    std::ifstream in(prefab);
    // A missing or malformed file makes parse throw, so the test fails instead of running on
    // default figures. The const lookups below insert nothing, so each component must have a
    // "class" and a "fields" entry.
    const nlohmann::json root = nlohmann::json::parse(in);
    PilotAircraft aircraft;
    for (const nlohmann::json& component : root["prefab"]["components"]) {
        const nlohmann::json& fields = component["fields"];
        // Components are matched by class name, so their order in the prefab doesn't matter. What
        // neither branch sets, such as gravity, keeps the default of PilotAircraft.
        if (component["class"] == "Rigidbody") aircraft.drag = fields["drag"];
        if (component["class"] == "HelicopterManagerScript") {
            aircraft.forwardSpeed = fields["settings"]["forwardForceMultiplier"];
            aircraft.sideSpeed = fields["settings"]["sideForceMultiplier"];
            aircraft.verticalForceMultiplier = fields["settings"]["verticalForceMultiplier"];
        }
    }
    return aircraft;
}

// The climb rate the flight model settles at for a throttle: the thrust less gravity, over the
// body's drag (the engine damps velocity by drag per second).
float settledClimb(float throttle, const PilotAircraft& a) {
    // The climb is steady once drag times speed equals the net acceleration, so dividing one by
    // the other gives the speed without stepping a simulation: 2 m/s² net at a drag of 0.5 settles
    // at 4 m/s. The drag must not be zero.
    HelicopterFlightInputs in;
    in.state = HState::InAir;
    in.mass = 1000.0f;
    in.drag = a.drag;
    in.gravity = a.gravity;
    // The throttle goes through the game's own conversion, not a copy of it, so a change there
    // that the pilot doesn't follow shows up as a wrong climb.
    in.yEngineValue = HelicopterManagerScript::verticalCommand(throttle, a.verticalForceMultiplier, 50.0f, 300.0f);
    const float acceleration = HelicopterFlightModel::verticalForce(in).y / in.mass - a.gravity;
    return acceleration / a.drag;
}

TEST(FlightPilot, ItsThrottleHoldsTheClimbItWantsOnEveryModel) {
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(AEROLITH_CONTENT_DIR) + "/Helicopters")) {
        ++models;
        const PilotAircraft aircraft = aircraftOf(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        // From the descent rate through hover to the model's own climb rate, which is worked out
        // per aircraft; -1 is the sink the landing test expects near the ground.
        for (float climb : {-FlightPilot::kDescentRate, -1.0f, 0.0f, 2.0f, FlightPilot::climbRate(aircraft)}) {
            // A round trip: throttleFor turns a climb rate into a throttle, and settledClimb turns
            // it back through the flight model. The two must cancel to within 1e-3 m/s.
            const float throttle = aircraft.throttleFor(climb);
            EXPECT_LE(std::fabs(throttle), 1.0f) << "a climb of " << climb << " m/s is within the stick's travel";
            EXPECT_NEAR(settledClimb(throttle, aircraft), climb, 1e-3f) << climb << " m/s";
        }
    }
    // An empty folder would run the loop zero times and pass without checking a single model.
    EXPECT_GT(models, 0);
}

// Expects a level forward of unit length: north (0, 0, 1) gives right (1, 0, 0), and east (1, 0,
// 0) gives right (0, 0, -1). Velocity and the other fields not set here keep their defaults.
PilotReading flyingAt(const Vector3& position, const Vector3& forward) {
    PilotReading r;
    r.state = HState::InAir;
    r.position = position;
    r.forward = forward;
    // Right of forward about up, in the engine's left-handed frame.
    r.right = {forward.z, 0.0f, -forward.x};
    r.groundFound = true;
    return r;
}

TEST(FlightPilot, SteersInTheHelicoptersOwnFrame) {
    const PilotAircraft aircraft;
    const Vector3 north{0, 0, 1}, east{1, 0, 0};
    // The signs follow from projecting the offset to the target on the helicopter's axes. Facing
    // east with the target 200 m north, the offset along right (0, 0, -1) is -200 and along
    // forward 0, so cyclic and rudder both go left. At 10 m the rudder stays at rest, even for a
    // target behind.
    struct Case {
        const char* what;
        Vector3 forward;
        Vector3 target;
        int forwardSign, rightSign, rudderSign;  // -1, 0, +1
    } cases[] = {
        {"ahead", north, {0, 30, 200}, +1, 0, 0},
        {"far to the right", north, {200, 30, 0}, 0, +1, +1},
        {"far to the left, facing east", east, {0, 30, 200}, 0, -1, -1},
        {"ahead, facing east", east, {200, 30, 0}, +1, 0, 0},
        {"close on the right: slides without turning", north, {10, 30, 0}, 0, +1, 0},
        {"close behind", north, {0, 30, -10}, -1, 0, 0},
    };
    // Values under 1e-3 count as zero, so rounding in the projection doesn't read as a push.
    auto sign = [](float v) { return std::fabs(v) < 1e-3f ? 0 : (v > 0.0f ? 1 : -1); };
    for (const Case& c : cases) {
        // A new pilot for each case, so no progress carries over from the one before.
        FlightPilot pilot;
        pilot.flyTo(c.target, 15.0f);
        const PilotSticks sticks = pilot.steer(flyingAt({0, 30, 0}, c.forward), aircraft);
        EXPECT_EQ(sign(sticks.cyclic.y), c.forwardSign) << c.what;
        EXPECT_EQ(sign(sticks.cyclic.x), c.rightSign) << c.what;
        EXPECT_EQ(sign(sticks.throttle.x), c.rudderSign) << c.what;
        EXPECT_TRUE(sticks.cyclicHeld && sticks.throttleHeld) << c.what << ": the rudder counts only while held";
        // Each axis is bounded separately; a full diagonal of (1, 1) would pass.
        EXPECT_LE(std::max(std::fabs(sticks.cyclic.x), std::fabs(sticks.cyclic.y)), 1.0f) << c.what;
        EXPECT_NEAR(sticks.throttle.y, aircraft.throttleFor(0.0f), 1e-5f) << c.what << ": level, it holds its height";
    }
}

TEST(FlightPilot, TakesOffClimbsClearThenFliesArrivesAndHolds) {
    const PilotAircraft aircraft;
    FlightPilot pilot;
    const Vector3 target{0, 30, 100};
    pilot.flyTo(target, 15.0f);
    PilotReading r = flyingAt({0, 1.5f, 0}, {0, 0, 1});
    r.takeoffHeight = 1.5f;

    // One pilot goes through these in order, since its progress carries over from step to step.
    // Heights 5 and 10 lie on either side of the clear height without pinning it down. The last
    // position is 2 m short and 1 m low, which already counts as arrived, yet the cyclic keeps
    // correcting.
    struct Step {
        const char* what;
        HState state;
        Vector3 position;
        bool throttleFull;   // throttle full up and nothing else
        bool cyclicMoves;
        PilotProgress progress;
    } steps[] = {
        {"on the pad", HState::Landed, {0, 1.5f, 0}, true, false, PilotProgress::Working},
        {"lifting off", HState::Takeoff, {0, 3.0f, 0}, true, false, PilotProgress::Working},
        {"flying, below the clear height", HState::InAir, {0, 5.0f, 0}, false, false, PilotProgress::Working},
        {"clear of the pad", HState::InAir, {0, 10.0f, 0}, false, true, PilotProgress::Working},
        {"there", HState::InAir, {0, 29.0f, 98.0f}, false, true, PilotProgress::Arrived},
    };
    for (const Step& s : steps) {
        r.state = s.state;
        r.position = s.position;
        const PilotSticks sticks = pilot.steer(r, aircraft);
        // Comparing with the flag checks both ways: the flying steps must not give full throttle
        // with the cyclic let go.
        EXPECT_EQ(sticks.throttle == platform::Vector2(0.0f, 1.0f) && !sticks.cyclicHeld, s.throttleFull) << s.what;
        EXPECT_EQ(sticks.cyclic != platform::Vector2(0.0f, 0.0f), s.cyclicMoves) << s.what;
        EXPECT_EQ(pilot.progress(), s.progress) << s.what;
    }
    EXPECT_TRUE(pilot.holding());
    // Holding: pushed off the point, it steers back without turning.
    r.position = {5, 30, 100};
    // The state is still InAir from the last step and forward is north, so the target lies 5 m to
    // the left and the cyclic must be negative.
    const PilotSticks back = pilot.steer(r, aircraft);
    EXPECT_LT(back.cyclic.x, 0.0f);
    EXPECT_EQ(back.throttle.x, 0.0f);

    // A point on the ground where the helicopter stands is reached without lifting off.
    FlightPilot grounded;
    // About 1.4 m away along the ground, near enough to count as arrived while landed.
    grounded.flyTo({1, 0, 1}, 15.0f);
    r.state = HState::Landed;
    r.position = {0, 0, 0};
    const PilotSticks still = grounded.steer(r, aircraft);
    EXPECT_EQ(grounded.progress(), PilotProgress::Arrived);
    EXPECT_EQ(still.throttle, platform::Vector2(0.0f, 0.0f));
    EXPECT_FALSE(still.throttleHeld);
}

TEST(FlightPilot, LandsUnderThePointItHoldsAndLetsGoOnTheGround) {
    const PilotAircraft aircraft;
    FlightPilot pilot;
    pilot.flyTo({0, 20, 0}, 15.0f);
    PilotReading r = flyingAt({2, 20, -2}, {0, 0, 1});
    // The sticks are dropped here; the call is needed because steer is what moves progress on to
    // Arrived, from about 2.8 m off the point.
    pilot.steer(r, aircraft);
    ASSERT_EQ(pilot.progress(), PilotProgress::Arrived);
    pilot.land(r);
    EXPECT_EQ(pilot.target(), Vector3(0, 20, 0)) << "under the point held, not where the approach ended";

    // The readings are set by hand, not simulated, so a height of 50 above the 20 m hold point is
    // fine: it just has to be high enough for the full descent rate.
    struct Step {
        const char* what;
        HState state;
        float height;
        float sink;  // the climb rate the throttle asks for
        PilotProgress progress;
    } steps[] = {
        {"high up", HState::InAir, 50.0f, -FlightPilot::kDescentRate, PilotProgress::Working},
        {"near the ground", HState::InAir, 1.0f, -1.0f, PilotProgress::Working},
        {"down", HState::Landed, 0.0f, 0.0f, PilotProgress::Landed},
    };
    for (const Step& s : steps) {
        r.state = s.state;
        r.position = {0, s.height, 0};
        // With the velocity equal to the wanted sink, the expected throttle is exactly throttleFor
        // of that sink; a different velocity would add a correction and fail the comparison below.
        r.velocity = {0, s.sink, 0};  // already sinking as asked: no correction on top
        const PilotSticks sticks = pilot.steer(r, aircraft);
        EXPECT_EQ(pilot.progress(), s.progress) << s.what;
        if (s.state == HState::Landed) {
            EXPECT_EQ(sticks.throttle, platform::Vector2(0.0f, 0.0f)) << "no throttle left to spin the rotor up";
            EXPECT_FALSE(sticks.throttleHeld || sticks.cyclicHeld);
        } else {
            EXPECT_NEAR(sticks.throttle.y, aircraft.throttleFor(s.sink), 1e-5f) << s.what;
        }
    }
    // Touching down ends the task, unlike arriving, after which the pilot goes on holding its
    // point.
    EXPECT_FALSE(pilot.engaged());
}

}  // namespace
