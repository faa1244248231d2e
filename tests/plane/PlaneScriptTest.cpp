// The fixed-wing flight model's rules on an aeroplane built in code: the smoothed values, what
// the sensors read, the torque, thrust and lift at the edges the model's formulas have, the crash
// tests, the pilot's hints, and a taxi on three wheels.
#include "plane/PlaneScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../platform/EngineFixture.h"
#include "app/Launch.h"
#include "game/GameManager.h"
#include "input/InputManager.h"
#include "plane/PhysicsValue.h"
#include "plane/PlaneGear.h"
#include "plane/PilotFeedbackScript.h"
#include "plane/Sensors.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"
#include "progress/Registry.h"

namespace {

using Aerolith::InputManager;
using Aerolith::PhysicsValue;
using Aerolith::PlaneScript;

using platform::Vector3;

// The value moves a share of the remaining gap, rate times step, with the share capped at 1.
// Rising from 0 to 10 at 0.5 over 0.02 s gives 0.01 of the gap, so 0.1; falling from 10 to 0 at
// 2.0 gives 0.04 of it, so 9.6. Without the cap, the row with rate 100 would take twice the gap
// and overshoot from 10 to -6.
TEST(PhysicsValue, FollowsItsTargetAtTheRateOfItsDirectionOnlyWhenWritten) {
    struct Row {
        const char* what;
        float up, down, start, target, step, expected;
    } rows[] = {
        {"rising at the rise rate", 0.5f, 2.0f, 0.0f, 10.0f, 0.02f, 0.1f},
        {"falling at the fall rate", 0.5f, 2.0f, 10.0f, 0.0f, 0.02f, 9.6f},
        {"an equal value counts as falling", 0.5f, 2.0f, 4.0f, 4.0f, 0.02f, 4.0f},
        {"a factor past 1 is held at 1", 0.5f, 100.0f, 10.0f, 2.0f, 0.02f, 2.0f},
        {"a zero step does not move it", 0.5f, 2.0f, 1.0f, 5.0f, 0.0f, 1.0f},
    };
    // A fresh value for each row, because the start is written into its current value directly.
    // The target is checked as well: it takes the full requested number even when the current
    // value moves a little or not at all.
    for (const Row& row : rows) {
        PhysicsValue value(row.up, row.down);
        value.currentValue = row.start;
        value.setValue(row.target, row.step);
        EXPECT_NEAR(value.value(), row.expected, 1e-5f) << row.what;
        EXPECT_EQ(value.targetValue, row.target) << row.what;
    }
    // The thrust's own rates: a thirtieth of the way per second up, all of it in a second down.
    PhysicsValue thrust(0.035f, 1.0f);
    // Fifty steps of 0.02 s make one second. Each closes 0.035 x 0.02 = 0.0007 of the gap still
    // left, so the gap shrinks by powers of 0.9993 and the value reaches about 34.4 of 1000.
    for (int i = 0; i < 50; ++i) thrust.setValue(1000.0f, 0.02f);
    EXPECT_NEAR(thrust.value(), 1000.0f * (1.0f - std::pow(1.0f - 0.0007f, 50.0f)), 0.01f);
    const float held = thrust.value();
    EXPECT_EQ(thrust.value(), held) << "reading does not advance it";
}

// Builds a small aeroplane from code, so that a test can set speed, attitude and controls and then
// call one method of the script directly. The controls live in statics shared with the game, hence
// the resets around each test.
class PlaneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        app::registerTypes();
        // Game state, registry and controls outlive a single test. Left as they were, a throttle
        // or a brake set by one test would change the forces measured by the next.
        GameManager::resetForTests();
        Registry::clearForTests();
        InputManager::resetControls();
        InputManager::groundBrake = false;
        // Log lines are kept because a death is counted by the line it writes. The callback holds
        // this fixture's address, which is why it is removed again in TearDown.
        platform::Log::setListener([this](platform::LogLevel, std::string_view text) { logs.emplace_back(text); });
    }
    void TearDown() override {
        // The listener must go before the fixture does: a line logged later would otherwise be
        // appended to a destroyed vector.
        platform::Log::setListener({});
        InputManager::resetControls();
    }

    // Plain pointers into objects the engine owns. They are good until the test destroys the
    // object, and none of them may be used after that.
    struct Plane {
        platform::GameObject* object;
        PlaneScript* script;
        platform::Rigidbody* body;
        platform::BoxCollider* hull;
    };

    // Mass 1000, controls and drag of 1, the default lift (20 to 40 m/s) and speed limits.
    // Without gravity, so that a velocity set stays as set for the reading.
    Plane build(Vector3 position = {0.0f, 100.0f, 0.0f}, Vector3 euler = {0.0f, 0.0f, 0.0f}, bool gravity = false,
                const std::function<void(platform::GameObject&, PlaneScript&)>& more = {}) {
        auto* object = platform::GameObject::create("Plane");
        // Kept inactive while it is put together, so that the script comes to life with its
        // settings, hull and centre of mass already in place.
        object->setActive(false);
        object->transform().setPosition(position);
        object->transform().setEulerAngles(euler);
        auto* body = object->addComponent<platform::Rigidbody>();
        body->mass = 1000.0f;
        body->angularDrag = 1.0f;
        body->useGravity = gravity;
        auto* hullObject = platform::GameObject::create("Hull");
        // The hull is a child of its own with its own tag, apart from the aeroplane's root. Its
        // box is 1 m high about a centre 1.2 m up, so it spans 0.7 to 1.7 m above the root and
        // stays clear of the ground while the wheels carry.
        hullObject->setTag("PlaneCollider");
        hullObject->transform().setParent(&object->transform(), false);
        hullObject->transform().setLocalPosition({0.0f, 1.2f, 0.0f});
        auto* hull = hullObject->addComponent<platform::BoxCollider>();
        hull->size = {2.0f, 1.0f, 8.0f};
        auto* com = platform::GameObject::create("CenterOfMass");
        com->transform().setParent(&object->transform(), false);
        com->transform().setLocalPosition({0.0f, 1.2f, 0.0f});
        auto* script = object->addComponent<PlaneScript>();
        script->centerOfMass = &com->transform();
        script->controls = {1.0f, 1.0f, 1.0f, 1.0f};
        script->dragSettings = {1.0f, 1.0f, 1.0f, 1.0f};
        // The order matters: the splash comes first and the crash second, and the touch-down test
        // expects the first for the sea and the second for land.
        script->destroyEffects = {platform::Resources::load<platform::Prefab>("Other/PlaneSplash"),
                                  platform::Resources::load<platform::Prefab>("Other/PlaneCrash")};
        // The caller's additions go in before activation. The taxi test hangs its wheels on here,
        // and the script then finds them when it starts.
        if (more) more(*object, *script);
        object->setActive(true);
        // One frame lets the script start, so its sensors and wheels are ready when the caller
        // reads them.
        frames(1);
        return {object, script, body, hull};
    }

    // A static volume of that name and layer to enter.
    platform::Collider& volume(const std::string& name, const std::string& layer, bool trigger = true) {
        // Parked 500 m below the origin, far from any aeroplane built here, so the physics reports
        // no contact by itself. The tests hand the collider to the script's callbacks, which makes
        // the moment and the speed of the touch exact.
        auto* object = platform::GameObject::create(name);
        object->setLayer(platform::Layers::nameToLayer(layer));
        object->transform().setPosition({0.0f, -500.0f, 0.0f});
        auto* box = object->addComponent<platform::BoxCollider>();
        box->isTrigger = trigger;
        return *box;
    }

    // Counts the log lines that begin with the death message; rfind with position 0 matches at the
    // start of the line and nowhere else. The count covers everything since logs was last cleared,
    // so a test with several rows clears it for each.
    int deathsReported() const {
        int n = 0;
        for (const std::string& line : logs) n += line.rfind("aeroplane destroyed: ", 0) == 0;
        return n;
    }

    std::vector<std::string> logs;
};

// The signed components: backwards, sinking and slipping left read negative, however small.
TEST_F(PlaneTest, SensorsReadSpeedsAlongTheAircraftsAxesAndItsAttitude) {
    // Roll and pitch are read as sines, not degrees: 30 degrees gives 0.5. Nose up is a negative x
    // angle and a right bank a negative z angle, yet both read positive. Heading east, a velocity
    // along world x counts as forward, with no side slip.
    struct Row {
        const char* what;
        Vector3 euler, velocity;
        float forward, up, side, roll, pitch;
    } rows[] = {
        {"level, straight ahead", {0, 0, 0}, {0, 0, 30}, 30, 0, 0, 0, 0},
        {"a small backward roll", {0, 0, 0}, {0, 0, -0.3f}, -0.3f, 0, 0, 0, 0},
        {"a small sink and a slip to the left", {0, 0, 0}, {-0.2f, -0.4f, 10}, 10, -0.4f, -0.2f, 0, 0},
        {"heading east", {0, 90, 0}, {30, 0, 0}, 30, 0, 0, 0, 0},
        {"nose up 30 degrees", {-30, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, 0.5f},
        {"banked 30 degrees to the right", {0, 0, -30}, {0, 0, 0}, 0, 0, 0, 0.5f, 0},
    };
    for (const Row& row : rows) {
        Plane p = build({0, 100, 0}, row.euler);
        p.body->setVelocity(row.velocity);
        const Aerolith::Sensors& s = *p.script->sensors;
        EXPECT_NEAR(s.relativeForwardVelocity(), row.forward, 1e-3f) << row.what;
        EXPECT_NEAR(s.relativeUpVelocity(), row.up, 1e-3f) << row.what;
        EXPECT_NEAR(s.relativeSideVelocity(), row.side, 1e-3f) << row.what;
        EXPECT_NEAR(s.rollOrientation(), row.roll, 1e-3f) << row.what;
        EXPECT_NEAR(s.pitchOrientation(), row.pitch, 1e-3f) << row.what;
        // World speed takes in the sink and horizontal speed leaves it out. In the sink-and-slip
        // row they are about 10.010 and 10.002, far enough apart for the tolerance of 0.001 to
        // tell them from each other.
        EXPECT_NEAR(s.worldVelocity(), glm::length(row.velocity), 1e-3f) << row.what;
        EXPECT_NEAR(s.horizontalVelocity(), std::hypot(row.velocity.x, row.velocity.z), 1e-3f) << row.what;
        EXPECT_NEAR(s.height(), 100.0f, 1e-3f) << row.what;
        // The aeroplane is removed and a frame run before the next row builds another at the same
        // spot, where two hulls would overlap.
        platform::destroy(p.object);
        frames(1);
    }
}

TEST_F(PlaneTest, ControlTorqueGrowsWithSpeedFromFifteenMetresASecond) {
    // Torque is speed less an offset for each axis, times the mass of 1000. Pitch at 80 m/s is
    // worked out as at 50: (50 - 9) x 1000 = 41000. The throttle stands at 0.5 in the rows that
    // must not include the nose-lowering term; at 0.2 and 30 m/s that term alone is 21000 x 2.58 x
    // 0.1, about 5419.
    struct Row {
        const char* what;
        float speed, roll, pitch, rudder, throttle, magnitude;
    } rows[] = {
        {"14.9 m/s: none whatever the inputs", 14.9f, 1, 1, 1, 0.5f, 0},
        {"15 m/s full pitch: (15 - 9) x 1000", 15, 0, 1, 0, 0.5f, 6000},
        {"15 m/s full roll: (15 - 8) x 1000", 15, 1, 0, 0, 0.5f, 7000},
        {"30 m/s full rudder: (30 - 10) x 1000", 30, 0, 0, 1, 0.5f, 20000},
        {"pitch is held at its 50 m/s value", 80, 0, 1, 0, 0.5f, 41000},
        // Engines back in slow flight: the nose is lowered by P x (2 x 40 / (30 + 1)) x 0.1.
        {"nose down when slow with the engines back", 30, 0, 0, 0, 0.2f, 21000 * (80.0f / 31.0f) * 0.1f},
    };
    for (const Row& row : rows) {
        Plane p = build();
        p.body->setVelocity({0, 0, row.speed});
        InputManager::lift = row.throttle;
        // Grounded and the inputs are set on the script itself, and no frame runs before the
        // reading, so the script's own update cannot overwrite them.
        p.script->isGrounded = false;
        p.script->rollInput = row.roll;
        p.script->pitchInput = row.pitch;
        p.script->rudderInput = row.rudder;
        // The length is enough because a row moves at most one axis when it expects torque. It
        // says nothing of the direction, so a reversed sign would pass here.
        EXPECT_NEAR(glm::length(p.script->controlTorque()), row.magnitude, 1.0f) << row.what;
        platform::destroy(p.object);
        frames(1);
    }
}

TEST_F(PlaneTest, ThrustFadesHighUpFastAndSlowAndNotOnTheGroundAtLowThrottle) {
    // Twice the height limit or twice the speed limit leaves an eighth of the push: 400000 / 8 =
    // 50000. At 4 m/s the factor is 5 / 10, so half. The throttle scales it directly, as 0.25 in
    // the air gives 100000.
    struct Row {
        const char* what;
        float throttle;
        bool grounded;
        float height, speed, target;  // thrust's target, newtons (maxThrust 400 kN)
    } rows[] = {
        {"full throttle at cruise", 1.0f, false, 100, 60, 400000},
        {"800 m with maxHeight 400: an eighth", 1.0f, false, 800, 60, 50000},
        {"240 m/s with maxVelocity 120: an eighth", 1.0f, false, 100, 240, 50000},
        {"4 m/s with lift from 20: (4 + 1) / 10", 1.0f, false, 100, 4, 200000},
        {"airborne at 0.25 the engines still push", 0.25f, false, 100, 60, 100000},
    };
    for (const Row& row : rows) {
        Plane p = build({0, row.height, 0});
        p.body->setVelocity({0, 0, row.speed});
        p.script->isGrounded = row.grounded;
        InputManager::lift = row.throttle;
        // The call is made for its effect on the target. The smoothed thrust creeps up slowly, so
        // after one call it would still be close to zero and show nothing of the formula.
        p.script->getThrustForce();
        EXPECT_NEAR(p.script->thrust.targetValue, row.target, 1.0f) << row.what;
        platform::destroy(p.object);
        frames(1);
    }

    // Asking for the thrust also writes to the shared throttle: 0.05 comes back as exactly 0, so
    // whatever reads the throttle afterwards sees it closed.
    Plane p = build();
    InputManager::lift = 0.05f;
    p.script->isGrounded = false;
    p.script->getThrustForce();
    EXPECT_EQ(InputManager::lift, 0.0f) << "below 0.07 the throttle reads closed";

    // On the ground at 0.25 the engines give nothing and keep what they had.
    p.script->thrust.currentValue = 1234.0f;
    // The same throttle that gives 100000 N in the air gives none here. The smoothed value is not
    // touched, neither raised nor run down, so 1234 must come back exactly; at this setting the
    // wheels' motors do the pushing.
    p.script->isGrounded = true;
    InputManager::lift = 0.25f;
    EXPECT_EQ(p.script->getThrustForce(), Vector3(0.0f));
    EXPECT_EQ(p.script->thrust.value(), 1234.0f);
}

TEST_F(PlaneTest, LiftFromTheStallToFullSpeedWithTheThrottleAndTheFlaps) {
    // Lift is compared with the weight of the 1000 kg body, 9810 N. The body has gravity switched
    // off, but the formula still works with the weight.
    const float W = 1000.0f * 9.81f;
    // The share is the lift factor, times 1.1 x throttle, times the way from stall to full speed.
    // At 30 m/s in a range of 20 to 40 that way is 0.5, so 0.9 x 1.1 x 0.5 = 0.495. Flaps at -1
    // are out and raise the factor from 0.9 to 1.2.
    struct Row {
        const char* what;
        Vector3 euler;
        float forward, throttle, flaps, share;  // world-up lift / weight
    } rows[] = {
        {"at the stall speed: none", {0, 0, 0}, 20, 1, 0, 0},
        {"full speed, full throttle: 0.9 x 1.1", {0, 0, 0}, 40, 1, 0, 0.99f},
        {"full speed, flaps out: 1.2 x 1.1", {0, 0, 0}, 40, 1, -1, 1.32f},
        {"half throttle: 0.9 x 0.55", {0, 0, 0}, 40, 0.5f, 0, 0.495f},
        {"half-way to full speed: half of it", {0, 0, 0}, 30, 1, 0, 0.495f},
        {"upside down: nothing to lift along", {0, 0, 180}, 40, 1, 0, 0},
    };
    for (const Row& row : rows) {
        Plane p = build({0, 100, 0}, row.euler);
        // The speed is laid along the aeroplane's own nose, so the inverted row also has its full
        // 40 m/s and loses its lift through attitude alone.
        p.body->setVelocity(p.object->transform().forward() * row.forward);
        InputManager::lift = row.throttle;
        InputManager::flaps = row.flaps;
        const Vector3 lift = p.script->getRelativeUpForce();
        EXPECT_NEAR(lift.y / W, row.share, 1e-3f) << row.what;
        // The comparison above looks at y only. A direction normalised from a zero vector would
        // put NaN in x or z too, and this is where it would show.
        EXPECT_TRUE(std::isfinite(lift.x) && std::isfinite(lift.y) && std::isfinite(lift.z)) << row.what;
        platform::destroy(p.object);
        frames(1);
    }
    // Sinking along its own up axis is damped: 0.9 x mass per m/s, from below.
    Plane p = build();
    // With no forward speed there is no wing lift to add, so the force is the damping alone: 2 m/s
    // x 1000 kg x 0.9 = 1800 N upward. The downward counterpart must stay exactly zero while
    // sinking, or the two would work against each other.
    p.body->setVelocity({0, -2, 0});
    EXPECT_NEAR(p.script->getRelativeUpForce().y, 2 * 1000 * 0.9f, 1e-2f);
    EXPECT_EQ(p.script->getRelativeDownForce(), Vector3(0.0f));
    // A range whose ends meet lifts fully from its start.
    p.script->liftSettings.velocityRangeForLift = {30, 30};
    // With both ends at 30, the share (31 - 30) / (30 - 30) would divide by zero. Past the start
    // it must count as full instead, which gives the 0.99 of full speed.
    p.body->setVelocity({0, 0, 31});
    InputManager::lift = 1;
    EXPECT_NEAR(p.script->getRelativeUpForce().y / W, 0.99f, 1e-3f);
}

TEST_F(PlaneTest, TouchingARunwayTheSeaOrTheGroundByTheRules) {
    // The sink limit is 8 m/s on a runway, so 7 passes and 9 crashes. Open ground allows one and a
    // half times as much, 12, so 11 passes. The sea ends the flight at either speed, but a splash
    // appears for the fast entry alone.
    struct Row {
        const char* what;
        const char* name;
        const char* layer;
        float speed, sink;
        DeathReason reason;  // UNKOWN: flies on
        bool grounded;
        const char* effect;  // the effect created, or null
    } rows[] = {
        {"runway at 60 m/s sinking 9 m/s", "Runway 09", "Runway", 60, 9, DeathReason::BAD_LANDING_RUNWAY, true, "PlaneCrash"},
        {"runway at 60 m/s sinking 7 m/s", "Runway 09", "Runway", 60, 7, DeathReason::UNKOWN, true, nullptr},
        {"runway at 70 m/s, past maxRunwaySpeed", "Runway 09", "Runway", 70, 0, DeathReason::BAD_LANDING_RUNWAY, true, "PlaneCrash"},
        {"ground at 56 m/s, past maxTerrainSpeed", "Terrain", "Ground", 56, 0, DeathReason::BAD_LANDING, true, "PlaneCrash"},
        {"ground sinking 11 m/s, under 1.5 x maxFall", "Terrain", "Ground", 30, 11, DeathReason::UNKOWN, true, nullptr},
        {"a detector volume: nothing at all", "Checkpoint", "PlayerDetector", 60, 20, DeathReason::UNKOWN, false, nullptr},
        {"the sea at 15 m/s", "WaterCollider", "Water", 15, 0, DeathReason::WATER, false, nullptr},
        {"the sea at 25 m/s", "WaterCollider", "Water", 25, 0, DeathReason::WATER_CRASH, false, "PlaneSplash"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        logs.clear();
        Plane p = build();
        p.script->isGrounded = false;
        p.script->lastGroundedHeight = -1000.0f;
        // The row's speed is the total, so the sink is taken out of it to find the forward part:
        // 60 m/s with 9 down leaves about 59.3 ahead. Setting 60 forward plus the sink would go
        // slightly over the speed the row names.
        p.body->setVelocity({0, -row.sink, std::sqrt(row.speed * row.speed - row.sink * row.sink)});
        platform::Collider& other = volume(row.name, row.layer);
        p.script->onTriggerEnter(other);
        frames(1);
        EXPECT_EQ(p.script->isGrounded, row.grounded);
        // The death is reported a short while after the crash, so the count is taken 0.3 s later;
        // read at once it could still be zero.
        run(0.3);
        const bool crashed = row.reason != DeathReason::UNKOWN;
        EXPECT_EQ(deathsReported(), crashed ? 1 : 0);
        if (crashed) {
            EXPECT_EQ(p.script->deathReason, row.reason);
            // A destroyed aeroplane moves to another layer and its body is frozen on all axes, so
            // it stays where it was hit.
            EXPECT_EQ(p.object->layer(), platform::Layers::nameToLayer("PlayerDamaged"));
            EXPECT_EQ(p.body->constraints, platform::FreezeAll);
        }
        // Effects are looked up by name in the whole scene. When none is expected, both names must
        // be absent, which holds only if earlier rows cleaned up after themselves.
        platform::GameObject* effect = row.effect ? platform::GameObject::find(row.effect) : nullptr;
        if (row.effect) {
            EXPECT_NE(effect, nullptr) << "no " << row.effect;
        } else {
            EXPECT_EQ(platform::GameObject::find("PlaneCrash"), nullptr);
            EXPECT_EQ(platform::GameObject::find("PlaneSplash"), nullptr);
        }
        platform::destroy(p.object);
        platform::destroy(&other.gameObject());
        // An effect left behind would be found by the next row, which would then pass without
        // making its own or fail for having one.
        if (effect) platform::destroy(effect);
        frames(1);
    }
}

TEST_F(PlaneTest, HullHitsCrashByTheSpeedBeforeTheImpactAndAreReportedOnce) {
    // With a limit of 40 m/s on the ground, the limit in the air is 0.7 x 40 = 28, so each pair of
    // rows lies 1 m/s to either side of its limit. The same 29 m/s hit that destroys an aeroplane
    // in flight is survived on the wheels.
    struct Row {
        const char* what;
        bool grounded;
        float speed;
        DeathReason reason;
    } rows[] = {
        {"in the air past 0.7 x maxCollisionSpeed", false, 29, DeathReason::HIT_CRASH_IN_AIR},
        {"in the air just under it", false, 27, DeathReason::UNKOWN},
        {"on the ground under maxCollisionSpeed", true, 39, DeathReason::UNKOWN},
        {"on the ground past it", true, 41, DeathReason::HIT_CRASH_ON_GROUND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        logs.clear();
        Plane p = build();
        p.script->isGrounded = row.grounded;
        // Stopped dead by the impact: only the approach speed tells how hard it was.
        p.body->setVelocity({0, 0, 0.5f});
        platform::Collider& wall = volume("Wall", "Ground", false);
        // The contact is filled in by hand, with the approach speed in relativeVelocity and the
        // hull as the aeroplane's own side of it.
        platform::Collision hit;
        hit.collider = &wall;
        hit.thisCollider = p.hull;
        hit.gameObject = &wall.gameObject();
        hit.relativeVelocity = {0, 0, -row.speed};
        p.script->onCollisionEnter(hit);
        p.script->onCollisionEnter(hit);  // a second contact of the same crash
        // Long enough for a second report to come out as well, if the repeated contact had started
        // one.
        run(0.5);
        EXPECT_EQ(deathsReported(), row.reason == DeathReason::UNKOWN ? 0 : 1);
        if (row.reason != DeathReason::UNKOWN) {
            EXPECT_EQ(p.script->deathReason, row.reason);
        }
        // This holds for the in-air rows too, although their reason says in the air. The reason is
        // therefore chosen from the state before the impact, and grounded is set afterwards;
        // swapping the two would turn an air crash into a ground one.
        EXPECT_TRUE(p.script->isGrounded) << "a collision ends grounded";
        platform::destroy(p.object);
        platform::destroy(&wall.gameObject());
        if (auto* fire = platform::GameObject::find("PlaneCrash")) platform::destroy(fire);
        frames(1);
    }
}

TEST(PilotFeedback, HighAltitudeRemindersAndTheEngineWarning) {
    using Aerolith::PilotFeedbackScript;
    // The gear line comes in somewhere between 350 and 380 m and the flaps line between 380 and
    // 420, the gear first when both show. An aeroplane with fixed gear is never told to raise it,
    // even though its gear counts as down.
    struct Row {
        float height;
        bool gearDown, hasGear, flapsDown;
        const char* text;
    } rows[] = {
        {380, true, true, true, "Raise landing GEAR\n"},
        {420, true, true, true, "Raise landing GEAR\nTurn off FLAPS\n"},
        {420, true, false, true, "Turn off FLAPS\n"},
        {420, false, true, false, ""},
        {350, true, true, true, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PilotFeedbackScript::highAltitudeText(row.height, row.gearDown, row.hasGear, row.flapsDown), row.text)
            << row.height;
    // Two conditions must hold together: a throttle under 0.25 and some speed. At 0.2 and standing
    // still nothing is due, so a parked aeroplane gives no warning.
    EXPECT_FALSE(PilotFeedbackScript::engineWarningDue(0.25f, 30.0f));
    EXPECT_FALSE(PilotFeedbackScript::engineWarningDue(0.2f, 0.0f));
    EXPECT_TRUE(PilotFeedbackScript::engineWarningDue(0.2f, 30.0f));
}

TEST_F(PlaneTest, LowAltitudeWarningAtTheBoundaries) {
    Plane p = build({0, 2000, 0});
    auto* feedback = p.object->addComponent<Aerolith::PilotFeedbackScript>();
    frames(1);
    // The limit itself is still allowed; the warning starts just beyond it. No frame runs between
    // setting the speed and asking, so the value compared is exactly 8.
    p.body->setVelocity({0, -8, 30});  // exactly maxFallVerticalSpeed
    EXPECT_FALSE(feedback->isDropping());
    p.body->setVelocity({0, -8.1f, 30});
    EXPECT_TRUE(feedback->isDropping());
    EXPECT_TRUE(feedback->isLowHeight()) << "2000 m is still low";
}

// Three wheels on a concrete slab: the engines' wheel drive below the stall speed, the nose
// wheel's steering, and the brakes.
// Both layouts of a steered wheel: the same right rudder swings either aeroplane right, so a
// tail wheel, behind the centre of mass, turns the opposite way to a nose wheel.
TEST_F(PlaneTest, OnItsWheelsItTaxisSteersAndBrakesToAStop) {
    // The box is 1 m high with its centre at -0.5, so its top lies at height 0 and the aeroplane's
    // height reads as height above the ground.
    auto* slab = platform::GameObject::create("Slab");
    slab->transform().setPosition({0, -0.5f, 0});
    auto* ground = slab->addComponent<platform::BoxCollider>();
    ground->size = {2000, 1, 2000};
    // The box was resized after joining a live object; this passes the new size on to the physics.
    ground->refreshShape();
    struct Wheel {
        const char* name;
        float x, z;
    };
    // The steered wheel is told by its place in the array, not by its name. The nose wheel lies 3
    // m ahead of the centre of mass and the tail wheel 3.5 m behind it, and that is what turns the
    // sign round.
    struct Layout {
        const char* name;
        Wheel wheels[3];  // the last one steers
        float x;          // where it stands, clear of the other
        float steerSign;
    } layouts[] = {
        {"nose wheel", {{"WheelLeft", -1.2f, -0.5f}, {"WheelRight", 1.2f, -0.5f}, {"WheelNose", 0, 3.0f}}, -200.0f, 1.0f},
        {"tail wheel", {{"WheelLeft", -1.2f, 0.6f}, {"WheelRight", 1.2f, 0.6f}, {"WheelTail", 0, -3.5f}}, 200.0f, -1.0f},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        InputManager::resetControls();
        InputManager::groundBrake = false;
        // Gravity is on for this one, since the wheels need weight on them to grip, drive and
        // brake.
        Plane p = build({layout.x, 0.3f, 0}, {0, 0, 0}, true, [&](platform::GameObject& plane, PlaneScript& script) {
            for (const Wheel& w : layout.wheels) {
                auto* object = platform::GameObject::create(w.name);
                object->transform().setParent(&plane.transform(), false);
                object->transform().setLocalPosition({w.x, 0.35f, w.z});
                auto* wheel = object->addComponent<platform::WheelCollider>();
                wheel->radius = 0.3f;
                wheel->suspensionSpring = 70000;
                wheel->suspensionDamper = 6000;
                // Compares addresses, not contents, so w has to be a reference into the layout's
                // own array. Looping over copies would match nothing and leave the aeroplane
                // without a steered wheel.
                if (&w == &layout.wheels[2]) script.wheels.rotationWheel = &object->transform();
            }
            script.wheelTorqueThrust = 1.0f;
        });
        // A second to drop onto the slab and settle on the suspension before anything is measured.
        run(1.0);
        ASSERT_EQ(p.script->wheels.wheelColliders.size(), 3u);
        ASSERT_NE(p.script->wheels.rotationWheelCollider, nullptr);
        EXPECT_TRUE(p.script->isGrounded);
        EXPECT_EQ(p.script->wheels.steerSense, layout.steerSign);

        // Throttle 0.25 on the ground: no thrust, the wheels get 0.25 x 1 x 1000 each.
        InputManager::lift = 0.25f;
        run(4.0);
        EXPECT_NEAR(p.script->wheels.wheelColliders[0]->motorTorque, 250.0f, 1e-3f);
        EXPECT_EQ(p.script->thrust.value(), 0.0f);
        const float rolling = p.script->sensors->relativeForwardVelocity();
        EXPECT_GT(rolling, 4.0f);
        // Angles come back in the range 0 to 360, so a drift of 0.2 degrees to the left reads
        // 359.8. The remainder turns it into -0.2, which the tolerance can judge.
        EXPECT_NEAR(std::remainder(p.object->transform().eulerAngles().y, 360.0f), 0.0f, 1.0f) << "straight ahead";
        // The flight display reads the distance rolled in the last half second, as for a helicopter.
        EXPECT_NEAR(GameplayData::instance().flightSpeed, std::trunc(0.5f * rolling), 1.0f);

        // Full right rudder turns the steered wheel its own way, and the aeroplane to the right.
        InputManager::rudder = 1.0f;
        // The heading has to be past 10 degrees to count as a turn and below 120 so that it cannot
        // have come near 180, where the remainder would flip its sign.
        run(2.0);
        const float heading = std::remainder(p.object->transform().eulerAngles().y, 360.0f);
        EXPECT_GT(heading, 10.0f);
        EXPECT_LT(heading, 120.0f);
        // Multiplying by the layout's sign lets one check serve both: the nose wheel must have a
        // positive angle, the tail wheel a negative one, for the same right rudder.
        EXPECT_GT(layout.steerSign * p.script->wheels.rotationWheelCollider->steerAngle, 0.0f);

        // Throttle closed and the brakes held: it stops within a few metres.
        InputManager::rudder = 0.0f;
        InputManager::lift = 0.0f;
        const Vector3 braking = p.object->transform().position();
        // The brake is set anew before each frame, as a held key would do it, rather than once
        // before the loop.
        for (int i = 0; i < 150; ++i) {
            InputManager::groundBrake = true;
            frames(1);
        }
        EXPECT_LT(glm::length(p.body->velocity()), 0.2f);
        EXPECT_LT(glm::distance(p.object->transform().position(), braking), 8.0f);
        EXPECT_EQ(p.script->rudderInput, 0.0f);
        platform::destroy(p.object);
        frames(1);
    }
}

// The shipped aeroplane with a retractable gear, on a runway: on its wheels with the gear down;
// with the gear up it settles onto its belly and no throttle rolls it on wheels it no longer has
// out; lowered again, the wheels carry only once the gear is all the way down.
TEST_F(PlaneTest, WithTheGearUpItRestsOnItsHullAndItsWheelsCarryNothing) {
    auto* slab = platform::GameObject::create("Runway");
    slab->setLayer(platform::Layers::nameToLayer("Runway"));
    slab->transform().setPosition({0, -1.0f, 0});
    auto* ground = slab->addComponent<platform::BoxCollider>();
    // The slab is 2 m thick about -1, so its top is again at height 0. Its layer is Runway, so a
    // touch is judged by the runway's rules.
    ground->size = {2000, 2, 2000};
    ground->refreshShape();
    const auto prefab = platform::Resources::load<platform::Prefab>("Planes/Piper PA46");
    ASSERT_TRUE(prefab);
    platform::GameObject* plane = platform::instantiate(*prefab, {0, 0.3f, 0}, platform::Quaternion{1, 0, 0, 0});
    ASSERT_NE(plane, nullptr);
    plane->setActive(true);
    auto* script = plane->getComponent<PlaneScript>();
    auto* body = plane->getComponent<platform::Rigidbody>();
    auto* gear = plane->transform().find("Gear")->gameObject().getComponent<AnimateGear>();
    ASSERT_TRUE(script && body && gear);
    run(2.0);
    // Asks the wheels themselves, because the script's grounded flag is also set by the hull and
    // would stay true with the aeroplane on its belly.
    const auto wheelsOnGround = [&] {
        int n = 0;
        for (const platform::WheelCollider* wheel : script->wheels.wheelColliders) n += wheel->isGrounded();
        return n;
    };
    ASSERT_EQ(script->wheels.wheelColliders.size(), 3u);
    EXPECT_EQ(wheelsOnGround(), 3) << "gear down: on its wheels";
    // Remembered so that the belly rest can be measured against it; at least 0.2 m lower shows
    // that the hull, not the wheels, holds the weight.
    const float standing = plane->transform().position().y;

    InputManager::landingGear = false;
    // Two seconds cover both the folding of the gear and the drop onto the hull. That drop is a
    // hull contact too, but far too slow for the crash limits.
    run(2.0);
    EXPECT_FALSE(gear->wheelsCarry());
    EXPECT_EQ(wheelsOnGround(), 0);
    EXPECT_LT(plane->transform().position().y, standing - 0.2f) << "down on its belly";
    EXPECT_FALSE(script->isDamaged) << "a gear folded at a standstill is no crash";
    // The wheels' motor has nothing to drive: it stays where it lies.
    InputManager::lift = 0.25f;
    // At this throttle the engines give no thrust on the ground and the wheels alone would drive.
    // With the wheels carrying nothing, any real speed would mean that folded wheels still push.
    run(3.0);
    const Vector3 v = body->velocity();
    EXPECT_LT(std::hypot(v.x, v.z), 0.3f);

    InputManager::lift = 0.0f;
    InputManager::landingGear = true;
    // The two readings below are taken half a second before and after the gear is fully down. A
    // gear that extends faster than a second would leave no clear middle to look at.
    ASSERT_GT(gear->extendSeconds(), 1.0f);
    run(gear->extendSeconds() - 0.5);
    EXPECT_FALSE(gear->wheelsCarry()) << "still on its way down";
    run(1.0);
    EXPECT_TRUE(gear->wheelsCarry());
}

// A landing with the gear up is the hull's touch of the runway: gentle and slow, the aeroplane
// slides to a stop on its belly; at a touch-down's speed it is a crash in the air.
TEST_F(PlaneTest, ABellyLandingSlidesToAStopWhenSlowAndCrashesWhenFast) {
    auto* slab = platform::GameObject::create("Runway");
    slab->setLayer(platform::Layers::nameToLayer("Runway"));
    slab->transform().setPosition({0, -1.0f, 0});
    auto* ground = slab->addComponent<platform::BoxCollider>();
    ground->size = {4000, 2, 4000};
    ground->refreshShape();
    const auto prefab = platform::Resources::load<platform::Prefab>("Planes/Piper PA46");
    ASSERT_TRUE(prefab);
    struct Case {
        float speed;
        bool crash;
    };
    // The shipped aeroplane brings its own limits; 18 m/s lies under the one for a hull hit in the
    // air and 34 above it. Both start just above the slab, so the fall adds little and the forward
    // speed decides.
    for (const Case& c : {Case{18.0f, false}, Case{34.0f, true}}) {
        SCOPED_TRACE(c.speed);
        InputManager::resetControls();
        // Has to follow the reset, which puts the gear lever back down, and to come before the
        // aeroplane is made, so that it starts with its gear already called up.
        InputManager::landingGear = false;
        platform::GameObject* plane = platform::instantiate(*prefab, {0, 0.3f, 0}, platform::Quaternion{1, 0, 0, 0});
        plane->setActive(true);
        auto* script = plane->getComponent<PlaneScript>();
        auto* body = plane->getComponent<platform::Rigidbody>();
        frames(1);
        body->setVelocity({0.0f, 0.0f, c.speed});
        run(12.0);
        EXPECT_EQ(script->isDamaged, c.crash);
        if (c.crash) {
            // No wheel has touched, so the aeroplane still counts as flying when the hull meets
            // the runway, and the stricter limit in the air applies.
            EXPECT_EQ(script->deathReason, DeathReason::HIT_CRASH_IN_AIR);
        } else {
            const Vector3 v = body->velocity();
            EXPECT_LT(std::hypot(v.x, v.z), 1.0f) << "slid to a stop";
            EXPECT_GT(plane->transform().position().z, 5.0f) << "after sliding some way";
        }
        platform::destroy(plane);
        frames(1);
    }
}

// The desktop keys of the shipped models: C puts the landing light on and V off, on every
// aeroplane; on the Piper PA46 they also lower and raise its real gear. Under the pause page
// they do nothing.
TEST_F(PlaneTest, TheLandingLightAndThePipersGearKeys) {
    // One frame with the key down and one with it up. Closing the input frame after each keeps a
    // press from being taken as new a second time.
    const auto key = [this](platform::Key k) {
        platform::Input::setKey(k, true);
        frames(1);
        platform::Input::endFrame();
        platform::Input::setKey(k, false);
        frames(1);
        platform::Input::endFrame();
    };
    // The lamp's path starts at the aeroplane's root. On the PLZ 104 the wheel hangs directly on
    // the root, so its path has no Gear in it.
    struct Case {
        const char* plane;
        const char* lamp;  // the landing light's object
        bool keysWorkTheGear;
    };
    for (const Case& c : {Case{"Piper PA46", "Gear/WheelLeft/Leg/LandingLight", true},
                          Case{"Beech Baron", "Gear/WheelLeft/Leg/LandingLight", false},
                          Case{"PLZ 104", "WheelLeft/Leg/LandingLight", false}}) {
        SCOPED_TRACE(c.plane);
        InputManager::resetControls();
        const auto prefab = platform::Resources::load<platform::Prefab>(std::string("Planes/") + c.plane);
        ASSERT_TRUE(prefab);
        platform::GameObject* plane = platform::instantiate(*prefab, {0, 200.0f, 0}, platform::Quaternion{1, 0, 0, 0});
        plane->setActive(true);
        // Holds the aeroplane still at 200 m while the seconds pass; it would fall otherwise, and
        // the lamp and the keys are all that is tested.
        plane->getComponent<platform::Rigidbody>()->isKinematic = true;
        frames(2);
        platform::Transform* lamp = plane->transform().find(c.lamp);
        ASSERT_NE(lamp, nullptr);
        const platform::Transform* glow = lamp->find("Glow");
        ASSERT_NE(glow, nullptr);
        // The glow's size stands for the light: close to 0 when off and 1 when full on. It takes a
        // moment to change, hence the half second run before each later reading.
        EXPECT_LT(glow->localScale().x, 0.05f) << "off at the start";

        // The light is off already, so this press shows the gear's side alone: on the Piper the
        // lever goes up, on the other two it stays down.
        key(platform::Key::V);
        run(1.0);
        EXPECT_EQ(InputManager::landingGear, !c.keysWorkTheGear) << "V raises the Piper's gear";
        key(platform::Key::C);
        run(0.5);
        EXPECT_NEAR(glow->localScale().x, 1.0f, 1e-4f) << "C: the light is on";
        EXPECT_TRUE(InputManager::landingGear) << "C lowers it";
        // A time scale of zero stands for the pause page. It is set back to 1 before the wait, so
        // that a press wrongly accepted would have time to dim the light and be seen.
        platform::Time::setTimeScale(0.0f);
        key(platform::Key::V);
        platform::Time::setTimeScale(1.0f);
        run(0.5);
        EXPECT_NEAR(glow->localScale().x, 1.0f, 1e-4f) << "a key pressed while paused";
        EXPECT_TRUE(InputManager::landingGear);
        // The same key as in the pause, now with time running: the light goes out and the Piper's
        // gear goes up, so it was the pause that held it back before.
        key(platform::Key::V);
        run(0.5);
        EXPECT_LT(glow->localScale().x, 0.05f) << "V: off again";
        EXPECT_EQ(InputManager::landingGear, !c.keysWorkTheGear);
        platform::destroy(plane);
        frames(1);
    }
}

}  // namespace
