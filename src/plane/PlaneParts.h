#pragma once
// The moving parts of an aeroplane model: control surfaces, the cockpit stick and the flaps
// follow the pilot's controls (InputManager's record) every frame. They only turn their own
// object; the forces are the flight model's.
//
// Angles are degrees. A surface drives one axis of its local Euler angles and keeps the other
// two as the model has them (the cockpit stick zeroes its other two). Its readings (AxisRot,
// VertRot, sum) are written every frame for whoever wants to show them.
//
// Main thread only.
#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Enums.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Transform;
}  // namespace platform

// Full deflection of every surface at full control, before its multiplier.
inline constexpr float kSurfaceTravel = 29.0f;

class PlaneAileron : public platform::Component {
public:
    enum class Part { LEFT, RIGHT, CENTER };

    Part part = Part::LEFT;
    float multiplier = 1.0f;         // on the pitch share (the surface as an elevator)
    float multiplierForRoll = 1.0f;  // on the roll share
    float AxisRot = 0.0f;
    float VertRot = 0.0f;
    float sum = 0.0f;
    platform::Ref<platform::Transform> thisTransform;

    // The deflection for the given controls: a LEFT surface rises with right roll, a RIGHT one
    // falls, a CENTER one (a plain elevator) ignores roll.
    static float deflection(Part part, float pitch, float roll, float multiplier, float multiplierForRoll);

    static void reflect(platform::ClassBuilder<PlaneAileron>& b);
    void awake() override;
    void update() override;
};

class PlaneLeftAileron : public platform::Component {
public:
    float multiplier = 1.0f;
    float AxisRot = 0.0f;
    float VertRot = 0.0f;
    float sum = 0.0f;
    platform::Ref<platform::Transform> thisTrans;

    static void reflect(platform::ClassBuilder<PlaneLeftAileron>& b);
    void awake() override;
    void update() override;
};

class PlaneRightAileron : public platform::Component {
public:
    float multiplier = 1.0f;
    float AxisRot = 0.0f;
    float VertRot = 0.0f;
    float sum = 0.0f;
    platform::Ref<platform::Transform> thisTrans;

    static void reflect(platform::ClassBuilder<PlaneRightAileron>& b);
    void awake() override;
    void update() override;
};

class PlaneRudder : public platform::Component {
public:
    float multiplier = 1.0f;
    float VertRot = 0.0f;
    float sum = 0.0f;
    platform::Ref<platform::Transform> thisTrans;

    static void reflect(platform::ClassBuilder<PlaneRudder>& b);
    void awake() override;
    void update() override;
};

class PlaneCabinJoystick : public platform::Component {
public:
    float multiplier = 1.0f;
    float AxisRot = 0.0f;
    float VertRot = 0.0f;
    float sum = 0.0f;  // stays 0: the stick only leans with the roll
    platform::Ref<platform::Transform> thisTrans;

    static void reflect(platform::ClassBuilder<PlaneCabinJoystick>& b);
    void awake() override;
    void update() override;
};

// Eases `current` toward `target` as the flaps move: nothing when they are equal (to a ten-
// thousandth of a degree), the target
// itself once less than 0.05 degrees is left, otherwise the normalised linear interpolation by
// 2 × frame time (clamped to 0..1). Shared by both kinds of flap.
platform::Quaternion easeFlap(const platform::Quaternion& current, const platform::Quaternion& target, float deltaTime);
// The angle in degrees between two rotations (0..180), exact also for tiny angles.
float rotationAngle(const platform::Quaternion& a, const platform::Quaternion& b);

// A flap hinged on its local x axis: out (flaps = -1), it goes to -29 × multiplier.
class PlaneFlaps : public platform::Component {
public:
    float multiplier = 1.0f;
    platform::Ref<platform::Transform> thisTransform;

    static void reflect(platform::ClassBuilder<PlaneFlaps>& b);
    void awake() override;
    void update() override;
};

// A flap set in the world's frame: out, its world roll goes to -15 degrees.
class FlapsScript : public platform::Component {
public:
    platform::Ref<platform::Transform> thisTransform;

    static void reflect(platform::ClassBuilder<FlapsScript>& b);
    void awake() override;
    void update() override;
};

template <>
struct platform::EnumNames<PlaneAileron::Part> {
    static constexpr std::array<std::string_view, 3> names{"LEFT", "RIGHT", "CENTER"};
};
