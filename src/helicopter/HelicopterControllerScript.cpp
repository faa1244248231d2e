/*
 * Turns the command fields and the body's attitude into force and torque once per physics step.
 * fixedUpdate has flightInputs gather state, directions and body values into one snapshot, passes
 * it to HelicopterFlightModel::evaluate and adds the result to the rigid body. flightInputs reads
 * the body unchecked, so awake must have found it first. The model itself remembers nothing
 * between steps.
 */
#include "helicopter/HelicopterControllerScript.h"

#include <cmath>

#include "common/TimerUtil.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"

using platform::Vector3;
namespace math = platform::math;

namespace {

constexpr float kRollShift = 0.8f;
constexpr float kPitchShift = 0.75f;
constexpr float kCrashSpin = -5000.0f;

Vector3 flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// A nose pointing straight up or down has almost no horizontal part; the zero vector returned then
// avoids dividing by nearly zero and drops that share of the thrust.
Vector3 flatNormalised(const Vector3& v) {
    const Vector3 h = flat(v);
    const float length = glm::length(h);
    return length < 0.00001f ? Vector3{0.0f} : h / length;
}

}  // namespace

// Flattening and renormalising keep the thrust level and at full strength at a tilt. A forward
// command of 2 with mass 1000 and drag 0.5 pushes with 2 * 1000 * 0.5 = 1000.
Vector3 HelicopterFlightModel::horizontalForce(const HelicopterFlightInputs& in) {
    const Vector3 fh = flatNormalised(in.forward);
    const Vector3 rh = flatNormalised(in.right);
    return (fh * in.zEngineValue + rh * in.xEngineValue) * in.mass * in.drag;
}

Vector3 HelicopterFlightModel::verticalForce(const HelicopterFlightInputs& in) {
    // Lift exceeds the weight only when command times drag is above 1: at drag 2 a command of 0.5
    // just balances it.
    if (in.yEngineValue != 0.0f) return math::up * in.yEngineValue * in.mass * in.drag * in.gravity;
    // Equal to the weight, to hold height without a command. Takeoff does not get this: with a
    // zero command it is pressed down by the line below.
    if (in.state == HState::InAir) return math::up * in.mass * in.gravity;
    return -math::up * 0.5f * in.mass * in.drag * in.gravity;
}

bool HelicopterFlightModel::checkAngle(float angle, float direction, float maxAngle) {
    return std::fabs(angle) < maxAngle || angle * direction > 0.0f;
}

Vector3 HelicopterFlightModel::restoringTorque(const Vector3& axis, float angle, const HelicopterFlightInputs& in) {
    return axis * (angle / in.maxAngle) * in.mass * in.angularDrag * in.drag;
}

// Commands that tilt further fade from gain 1 at level to 0 at maxAngle; those leading back to
// level are weakened by the shift, which grows with the command. With maxAngle 15, angle 5 and
// shift 0.8, direction -0.5 gives (1 - 5/15)^2 = 0.44, while direction 0.5 gives a = 5 + 6 = 11
// and (1 - 11/15)^2 = 0.07.
float HelicopterFlightModel::commandGain(float angle, float direction, float shift, float maxAngle) {
    float a = angle;
    if (angle * direction > 0.0f) a = angle + maxAngle * direction * shift;
    const float k = 1.0f - std::fabs(a) / maxAngle;
    return k * k;
}

// Measured from the tilted axis to its projection on the horizon, so the sign is that of the turn
// back to level and restoringTorque can use it as it is.
float HelicopterFlightModel::rollAngle(const HelicopterFlightInputs& in) {
    return math::signedAngle(in.attitudeRight, flat(in.attitudeRight), flat(in.attitudeForward));
}

float HelicopterFlightModel::pitchAngle(const HelicopterFlightInputs& in) {
    return math::signedAngle(in.attitudeForward, flat(in.attitudeForward), flat(in.attitudeRight));
}

HelicopterFlightForces HelicopterFlightModel::evaluate(const HelicopterFlightInputs& in) {
    HelicopterFlightForces out;
    if (in.paused) return out;
    out.force = horizontalForce(in) + verticalForce(in);

    if (in.state == HState::Crashing) {
        // The spin is not scaled by mass, unlike the other torques, and the attitude control below
        // is skipped.
        out.torque = in.attitudeUp * kCrashSpin;
        out.force += -math::up * in.mass * in.gravity;
        return out;
    }
    if (in.state != HState::Takeoff && in.state != HState::InAir) return out;

    if (in.yTurnValue != 0.0f) out.torque += math::up * in.yTurnValue * in.mass * in.angularDrag;

    // Roll reads the command negated and pushes about -forward; pitch reads it as it is and pushes
    // about +right. Both are as the models were tuned; do not "fix" the asymmetry.
    const float roll = rollAngle(in);
    const float z = in.zTurnValue;
    if (z != 0.0f && checkAngle(roll, -z, in.maxAngle)) {
        const float k = commandGain(roll, -z, kRollShift, in.maxAngle);
        out.torque += -(in.attitudeForward * z * in.mass * k * in.angularDrag);
    } else if ((roll != 0.0f && z == 0.0f) || std::fabs(roll) > in.maxAngle) {
        // Reached with the roll command at zero, or past the limit when checkAngle refuses the
        // command. A permitted command has no spring working against it.
        out.torque += restoringTorque(in.attitudeForward, roll, in);
    }

    const float pitch = pitchAngle(in);
    const float x = in.xTurnValue;
    if (x != 0.0f && checkAngle(pitch, x, in.maxAngle)) {
        const float k = commandGain(pitch, x, kPitchShift, in.maxAngle);
        out.torque += in.attitudeRight * x * in.mass * k * in.angularDrag;
    } else if ((pitch != 0.0f && x == 0.0f) || std::fabs(pitch) > in.maxAngle) {
        out.torque += restoringTorque(in.attitudeRight, pitch, in);
    }
    return out;
}

void HelicopterControllerScript::reflect(platform::ClassBuilder<HelicopterControllerScript>& b) {
    b.field("centerOfMass", &HelicopterControllerScript::centerOfMass);
    b.field("maxAngle", &HelicopterControllerScript::maxAngle);
}

void HelicopterControllerScript::awake() {
    thisRigidbody = getComponent<platform::Rigidbody>();
    thisTransform = &transform();
    if (!thisRigidbody) {
        platform::Log::error("HelicopterControllerScript on \"" + name() +
                             "\" has no Rigidbody beside it; it cannot fly");
        setEnabled(false);
        return;
    }
    if (centerOfMass) {
        thisRigidbody->setCenterOfMass(centerOfMass->localPosition());
    } else {
        platform::Log::warning("HelicopterControllerScript on \"" + name() +
                               "\": no centerOfMass marker; the body's own axes steer the torques");
    }
    // Copied once, while drag and angular drag are read afresh in flightInputs: a later change to
    // the body's mass does not reach the formulas, but setMass does.
    mass_ = thisRigidbody->mass;
}

HelicopterFlightInputs HelicopterControllerScript::flightInputs() const {
    HelicopterFlightInputs in;
    in.state = state;
    in.paused = TimerUtil::paused();
    in.forward = thisTransform->forward();
    in.right = thisTransform->right();
    const platform::Transform& attitude = centerOfMass ? *centerOfMass : *thisTransform;
    const platform::Quaternion rotation = attitude.rotation();
    in.attitudeRight = rotation * math::right;
    in.attitudeForward = rotation * math::forward;
    in.attitudeUp = rotation * math::up;
    in.xTurnValue = xTurnValue;
    in.yTurnValue = yTurnValue;
    in.zTurnValue = zTurnValue;
    in.xEngineValue = xEngineValue;
    in.yEngineValue = yEngineValue;
    in.zEngineValue = zEngineValue;
    in.mass = mass_;
    in.drag = thisRigidbody->drag;
    in.angularDrag = thisRigidbody->angularDrag;
    in.gravity = glm::length(platform::Physics::gravity());
    in.maxAngle = maxAngle;
    return in;
}

Vector3 HelicopterControllerScript::getHorizontalForce() const {
    return HelicopterFlightModel::horizontalForce(flightInputs());
}

Vector3 HelicopterControllerScript::getVerticalForce() const {
    return HelicopterFlightModel::verticalForce(flightInputs());
}

bool HelicopterControllerScript::checkAngle(float angle, float direction) const {
    return HelicopterFlightModel::checkAngle(angle, direction, maxAngle);
}

void HelicopterControllerScript::fixHelicopterRotation(const Vector3& axis, float angle) {
    thisRigidbody->addTorque(HelicopterFlightModel::restoringTorque(axis, angle, flightInputs()));
}

void HelicopterControllerScript::freezeAll() {
    if (thisRigidbody) thisRigidbody->setConstraints(platform::FreezeRotationZ);
}

void HelicopterControllerScript::fixedUpdate() {
    if (TimerUtil::paused()) return;
    const HelicopterFlightForces out = HelicopterFlightModel::evaluate(flightInputs());
    thisRigidbody->addForce(out.force);
    if (out.torque != Vector3{0.0f}) thisRigidbody->addTorque(out.torque);
}
