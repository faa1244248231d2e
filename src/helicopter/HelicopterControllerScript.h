#pragma once
// The force and torque model shared by every helicopter. Each physics step it turns six command
// values and the flight state (written once a frame by HelicopterManagerScript) into one force and
// up to three torques on the rigid body beside it. It reads no input and decides no state.
//
// The rigid body's values do double duty, and tuning a model means tuning them:
//   mass         scales every force and torque, so the handling does not depend on it;
//   drag         damps the velocity and is also the thrust gain of the engines;
//   angularDrag  damps the rotation and is also the gain of every turning torque.
//
// The rules live in HelicopterFlightModel, a pure function of the attitude and the commands, so
// they can be checked without a physics step; the component only gathers the inputs and applies
// the result.
#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Rigidbody;
class Transform;
}  // namespace platform

// What one physics step of the flight model sees.
struct HelicopterFlightInputs {
    HState state = HState::OnStart;
    bool paused = false;
    // Directions of the helicopter's own transform: they steer the thrust.
    platform::Vector3 forward = platform::math::forward;
    platform::Vector3 right = platform::math::right;
    // Directions of the centre-of-mass marker: the attitude axes of every torque.
    platform::Vector3 attitudeRight = platform::math::right;
    platform::Vector3 attitudeForward = platform::math::forward;
    platform::Vector3 attitudeUp = platform::math::up;
    float xTurnValue = 0.0f, yTurnValue = 0.0f, zTurnValue = 0.0f;
    float xEngineValue = 0.0f, yEngineValue = 0.0f, zEngineValue = 0.0f;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    float gravity = 9.81f;  // length of the world's gravity
    float maxAngle = 15.0f;
};

// Continuous force and torque to add to the body for one step (world axes).
struct HelicopterFlightForces {
    platform::Vector3 force{0.0f};
    platform::Vector3 torque{0.0f};
};

struct HelicopterFlightModel {
    static HelicopterFlightForces evaluate(const HelicopterFlightInputs& in);

    // Thrust in the horizontal plane, along the transform's flattened forward and right.
    static platform::Vector3 horizontalForce(const HelicopterFlightInputs& in);
    // A vertical command replaces the hover force instead of adding to it; a helicopter that is
    // not flying is pressed onto the ground.
    static platform::Vector3 verticalForce(const HelicopterFlightInputs& in);
    // May a command push further at this tilt? Always when inside the limit, and beyond it only
    // when `angle` lies on the side of `direction`.
    static bool checkAngle(float angle, float direction, float maxAngle);
    // Spring back toward level: grows with the angle and with both drags.
    static platform::Vector3 restoringTorque(const platform::Vector3& axis, float angle,
                                             const HelicopterFlightInputs& in);
    // The gain (1 - |a| / maxAngle)^2 of a tilt command, with the angle shifted by
    // maxAngle * direction * shift when `angle` lies on the side of `direction`.
    static float commandGain(float angle, float direction, float shift, float maxAngle);
    // Roll and pitch angles of the marker against the horizon, signed, in degrees.
    static float rollAngle(const HelicopterFlightInputs& in);
    static float pitchAngle(const HelicopterFlightInputs& in);
};

class HelicopterControllerScript : public platform::Component {
public:
    // Written by HelicopterManagerScript once a frame, read each physics step.
    HState state = HState::OnStart;
    float xTurnValue = 0.0f;    // pitch
    float yTurnValue = 0.0f;    // yaw
    float zTurnValue = 0.0f;    // roll
    float xEngineValue = 0.0f;  // sideways thrust
    float yEngineValue = 0.0f;  // vertical thrust
    float zEngineValue = 0.0f;  // forward thrust

    // Set in the model's data.
    platform::Ref<platform::Transform> centerOfMass;
    float maxAngle = 15.0f;  // bank and pitch limit, degrees

    platform::Ref<platform::Rigidbody> thisRigidbody;
    platform::Ref<platform::Transform> thisTransform;

    static void reflect(platform::ClassBuilder<HelicopterControllerScript>& b);

    // The body's mass at creation, used by every formula.
    float mass() const { return mass_; }
    void setMass(float value) { mass_ = value; }

    platform::Vector3 getHorizontalForce() const;
    platform::Vector3 getVerticalForce() const;
    bool checkAngle(float angle, float direction) const;
    void fixHelicopterRotation(const platform::Vector3& axis, float angle);
    // Only the rotation about Z is frozen: a wreck keeps falling and tumbling about X and Y.
    void freezeAll();

    // What the next physics step would add, from the current fields and attitude.
    HelicopterFlightInputs flightInputs() const;

    void awake() override;
    void fixedUpdate() override;

private:
    float mass_ = 1.0f;
};
