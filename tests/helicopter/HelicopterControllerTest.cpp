// The force and torque rules of the flight model, evaluated without a physics step, and the one
// rule that needs a body: what freezeAll leaves free.
#include "helicopter/HelicopterControllerScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../platform/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace {

using platform::Vector3;
namespace math = platform::math;

// base() copies these into the inputs, and the expected values in the table are written with them:
// m g is 9810, and half m drag g is 0.5 * 1000 * 4 * 9.81 = 19620.
constexpr float kMass = 1000.0f;
constexpr float kDrag = 4.0f;
constexpr float kAngularDrag = 3.0f;
constexpr float kG = 9.81f;

// A body rolled so that the flight model reads `rollAngle` (positive: right side down).
HelicopterFlightInputs rolled(float rollAngle) {
    HelicopterFlightInputs in;
    // The sign is flipped because the model's roll angle runs against a rotation about the forward
    // axis: rolled(3) turns by -3 degrees. A wrong sign here would swap the "its way" and "other
    // way" rows below.
    const platform::Quaternion q = math::angleAxis(-rollAngle, math::forward);
    in.attitudeRight = q * math::right;
    in.attitudeForward = q * math::forward;
    in.attitudeUp = q * math::up;
    // Thrust uses right and forward, the tilt uses the attitude axes. Only right has to follow,
    // since a turn about the forward axis leaves forward in place.
    in.right = in.attitudeRight;
    return in;
}

// A body pitched so that the flight model reads `pitchAngle` (negative: nose down).
HelicopterFlightInputs pitched(float pitchAngle) {
    HelicopterFlightInputs in;
    // The same flip as in rolled(): pitched(-3) turns by +3 degrees about the right axis, which
    // lowers the nose.
    const platform::Quaternion q = math::angleAxis(-pitchAngle, math::right);
    in.attitudeRight = q * math::right;
    in.attitudeForward = q * math::forward;
    in.attitudeUp = q * math::up;
    in.forward = in.attitudeForward;
    return in;
}

// Works on a copy and overwrites the state, the masses and drags, gravity and the limit, but keeps
// the attitude. So rolled() or pitched() goes in as an argument and the commands are added
// afterwards through with().
HelicopterFlightInputs base(HState state, HelicopterFlightInputs in = {}) {
    in.state = state;
    in.mass = kMass;
    in.drag = kDrag;
    in.angularDrag = kAngularDrag;
    in.gravity = kG;
    // The gains in the table come from this limit: 3 of 15 degrees is 0.2, and (1 - 0.2)² = 0.64.
    // Tilted the other way, the share is shifted first: for pitch 0.2 + 0.75 = 0.95, and 0.05² =
    // 0.0025; for roll 0.2 + 0.8 = 1, which leaves 0.
    in.maxAngle = 15.0f;
    return in;
}

struct Case {
    std::string name;
    HelicopterFlightInputs in;
    Vector3 force;
    Vector3 torque;
};

// The edit is a plain function pointer, so the lambdas in the table cannot capture anything; their
// numbers have to be literals or constants.
HelicopterFlightInputs with(HelicopterFlightInputs in, void (*edit)(HelicopterFlightInputs&)) {
    edit(in);
    return in;
}

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    // The tolerance grows with the expected length, because float rounding does: 9.81 for a hover
    // force of 9810. The floor of 1 keeps it at 0.001 where zero is expected. It holds for each
    // component, also one expected to be zero.
    const float tolerance = 1e-3f * std::max(1.0f, glm::length(expected));
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(HelicopterFlightModel, ForceAndTorqueForAttitudesAndCommands) {
    // The attitudes below are what they say they are.
    ASSERT_NEAR(HelicopterFlightModel::rollAngle(rolled(3.0f)), 3.0f, 1e-3f);
    // ASSERT ends the test here, since the rows below mean nothing if the helpers tilt the wrong
    // way.
    ASSERT_NEAR(HelicopterFlightModel::pitchAngle(pitched(-3.0f)), -3.0f, 1e-3f);
    const Vector3 f = math::forward;  // a roll leaves the forward axis where it is
    // A vertical command u gives u * m * drag * g, or 39240 * u, in place of the hover force.
    // Holding 9810 therefore takes u = 0.25, and the row with 0.1 gets only 3924.
    const Case cases[] = {
        {"paused: nothing at all, whatever is commanded",
         with(base(HState::InAir), [](HelicopterFlightInputs& in) {
             in.paused = true;
             in.zEngineValue = 5.0f;
             in.yEngineValue = 2.0f;
             in.yTurnValue = 1.0f;
         }),
         {0, 0, 0}, {0, 0, 0}},
        {"level hover: exactly m g up, no torque", base(HState::InAir), {0, kMass * kG, 0}, {0, 0, 0}},
        {"small climb command replaces the hover force, so it sinks",
         with(base(HState::InAir), [](HelicopterFlightInputs& in) { in.yEngineValue = 0.1f; }),
         {0, 0.1f * kMass * kDrag * kG, 0}, {0, 0, 0}},
        {"forward axis straight up: no forward thrust",
         with(base(HState::InAir), [](HelicopterFlightInputs& in) {
             // Turning forward by -90 degrees about right takes it to straight up, so its
             // flattened part has no length and cannot be normalised. The attitude axes stay
             // level, which is why no pitch torque is expected.
             const platform::Quaternion nose = math::angleAxis(-90.0f, math::right);  // nose up
             in.forward = nose * math::forward;
             in.zEngineValue = 3.0f;
         }),
         {0, kMass * kG, 0}, {0, 0, 0}},
        {"landed: pressed onto the ground with half m drag g",
         base(HState::Landed), {0, -0.5f * kMass * kDrag * kG, 0}, {0, 0, 0}},
        {"on the ground a held vertical command still lifts, but nothing turns",
         with(base(HState::OnStart), [](HelicopterFlightInputs& in) {
             in.yEngineValue = 0.5f;
             in.yTurnValue = 1.0f;
             in.zTurnValue = 1.0f;
         }),
         {0, 0.5f * kMass * kDrag * kG, 0}, {0, 0, 0}},
        {"thrust follows the flattened forward and right",
         with(base(HState::InAir), [](HelicopterFlightInputs& in) {
             // Horizontal thrust has no factor g: 2 * 1000 * 4 = 8000 along forward and -4000
             // along right, on top of the unchanged hover force.
             in.zEngineValue = 2.0f;
             in.xEngineValue = -1.0f;
         }),
         {-1.0f * kMass * kDrag, kMass * kG, 2.0f * kMass * kDrag}, {0, 0, 0}},
        {"yaw: about world up, scaled by angular drag",
         with(base(HState::Takeoff), [](HelicopterFlightInputs& in) { in.yTurnValue = 0.5f; }),
         {0, -0.5f * kMass * kDrag * kG, 0}, {0, 0.5f * kMass * kAngularDrag, 0}},
        {"roll command, level: full gain",
         with(base(HState::InAir, rolled(0.0f)), [](HelicopterFlightInputs& in) { in.zTurnValue = -1.0f; }),
         {0, kMass * kG, 0}, f * (1.0f * kMass * kAngularDrag)},
        {"roll command, tilted 3 degrees its way: gain 0.64",
         with(base(HState::InAir, rolled(-3.0f)), [](HelicopterFlightInputs& in) { in.zTurnValue = -1.0f; }),
         {0, kMass * kG, 0}, f * (0.64f * kMass * kAngularDrag)},
        {"roll command, tilted 3 degrees the other way: shifted to the limit, gain 0",
         with(base(HState::InAir, rolled(3.0f)), [](HelicopterFlightInputs& in) { in.zTurnValue = -1.0f; }),
         {0, kMass * kG, 0}, {0, 0, 0}},
        {"roll command beyond the limit its way: the restoring torque instead",
         with(base(HState::InAir, rolled(-20.0f)), [](HelicopterFlightInputs& in) { in.zTurnValue = -1.0f; }),
         {0, kMass * kG, 0}, f * (-20.0f / 15.0f * kMass * kAngularDrag * kDrag)},
        {"no roll command, tilted: spring back with both drags",
         base(HState::InAir, rolled(6.0f)), {0, kMass * kG, 0}, f * (6.0f / 15.0f * kMass * kAngularDrag * kDrag)},
        {"pitch command, tilted 3 degrees its way (nose down): gain 0.64 about +right",
         with(base(HState::InAir, pitched(-3.0f)), [](HelicopterFlightInputs& in) { in.xTurnValue = 1.0f; }),
         {0, kMass * kG, 0}, math::right * (0.64f * kMass * kAngularDrag)},
        {"pitch command, tilted 3 degrees the other way: shifted by 0.75 of the limit, not 0.8",
         with(base(HState::InAir, pitched(3.0f)), [](HelicopterFlightInputs& in) { in.xTurnValue = 1.0f; }),
         {0, kMass * kG, 0}, math::right * (0.0025f * kMass * kAngularDrag)},
        {"crashing: spin about the marker's up and fall with twice gravity",
         base(HState::Crashing), {0, -0.5f * kMass * kDrag * kG - kMass * kG, 0}, {0, -5000.0f, 0}},
        {"explosion: no torque",
         with(base(HState::Explosion), [](HelicopterFlightInputs& in) { in.yTurnValue = 1.0f; }),
         {0, -0.5f * kMass * kDrag * kG, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The model depends on its inputs alone, so the rows need no body and do not affect each
        // other.
        const HelicopterFlightForces out = HelicopterFlightModel::evaluate(c.in);
        expectNear(out.force, c.force, c.name + " (force)");
        expectNear(out.torque, c.torque, c.name + " (torque)");
    }
}

class FreezeAllTest : public testing_support::EngineTest {};

TEST_F(FreezeAllTest, LeavesMovementAndRotationAboutXAndYFree) {
    auto* object = platform::GameObject::create("Wreck");
    object->setActive(false);
    auto* body = object->addComponent<platform::Rigidbody>();
    // The body begins with all axes frozen, so a freezeAll that merely added constraints would
    // leave it motionless and fail the checks below.
    body->constraints = platform::FreezeAll;
    object->addComponent<platform::BoxCollider>();
    auto* controller = object->addComponent<HelicopterControllerScript>();
    controller->centerOfMass = &object->transform();
    object->setActive(true);
    controller->freezeAll();
    // The spin is equal about the three axes, so a difference between them afterwards comes from
    // the constraints. Set before freezeAll, it would meet the fully frozen body.
    body->setAngularVelocity({1.0f, 1.0f, 1.0f});
    frames(5);
    const Vector3 spin = body->angularVelocity();
    // The bound of 0.5 leaves room for damping during the five frames, while a frozen axis has to
    // read exactly 0.
    EXPECT_GT(std::fabs(spin.x), 0.5f);
    EXPECT_GT(std::fabs(spin.y), 0.5f);
    EXPECT_EQ(spin.z, 0.0f);
    EXPECT_LT(object->transform().position().y, -0.01f) << "it still falls";
}

}  // namespace
