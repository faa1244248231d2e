/*
 * Turns control surfaces, stick and flaps by writing rotations from the shared control values.
 * Ailerons, rudder and stick jump straight to the angle that belongs to the current control, so
 * they hold no state between frames apart from their readings. Flaps instead move gradually: each
 * frame they build a target from their present rotation with one axis replaced, and easeFlap
 * carries them part of the way. Each component takes its transform in awake, which must therefore
 * run before update has any effect.
 */
#include "plane/PlaneParts.h"

#include <algorithm>
#include <cmath>

#include "input/InputManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Time.h"

using Aerolith::InputManager;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Sets one local Euler axis and keeps the other two as the object has them.
void driveLocalAxis(platform::Transform& t, int axis, float degrees) {
    Vector3 euler = t.localEulerAngles();
    euler[axis] = degrees;
    t.setLocalEulerAngles(euler);
}

// Any negative flap value counts as out, and the travel does not scale with it.
bool flapsOut() { return InputManager::flaps < 0.0f; }

}  // namespace

// Pitch and roll shares are added without a limit. With multipliers of 1, pitch 0.5 and roll 1,
// the elevator share is -14.5, so LEFT gives 14.5, RIGHT gives -43.5 and CENTER stays at -14.5.
float PlaneAileron::deflection(Part part, float pitch, float roll, float m, float mR) {
    const float elevator = pitch * -kSurfaceTravel * m;
    switch (part) {
        case Part::LEFT: return elevator + roll * kSurfaceTravel * mR;
        case Part::RIGHT: return elevator + roll * -kSurfaceTravel * mR;
        case Part::CENTER: break;
    }
    return elevator;
}

void PlaneAileron::reflect(platform::ClassBuilder<PlaneAileron>& b) {
    b.field("part", &PlaneAileron::part).field("multiplier", &PlaneAileron::multiplier);
    b.field("multiplierForRoll", &PlaneAileron::multiplierForRoll);
}

void PlaneAileron::awake() { thisTransform = &transform(); }

void PlaneAileron::update() {
    AxisRot = InputManager::roll;
    VertRot = -InputManager::pitch;
    sum = deflection(part, InputManager::pitch, InputManager::roll, multiplier, multiplierForRoll);
    if (platform::Transform* t = thisTransform.get()) driveLocalAxis(*t, 0, sum);
}

void PlaneLeftAileron::reflect(platform::ClassBuilder<PlaneLeftAileron>& b) { b.field("multiplier", &PlaneLeftAileron::multiplier); }

void PlaneLeftAileron::awake() { thisTrans = &transform(); }

void PlaneLeftAileron::update() {
    AxisRot = InputManager::roll;
    VertRot = -InputManager::pitch;
    // One multiplier serves both the pitch and the roll share here, unlike PlaneAileron, which has
    // one for each.
    sum = PlaneAileron::deflection(PlaneAileron::Part::LEFT, InputManager::pitch, InputManager::roll, multiplier, multiplier);
    if (platform::Transform* t = thisTrans.get()) driveLocalAxis(*t, 0, sum);
}

void PlaneRightAileron::reflect(platform::ClassBuilder<PlaneRightAileron>& b) { b.field("multiplier", &PlaneRightAileron::multiplier); }

void PlaneRightAileron::awake() { thisTrans = &transform(); }

void PlaneRightAileron::update() {
    AxisRot = InputManager::roll;
    VertRot = -InputManager::pitch;
    sum = PlaneAileron::deflection(PlaneAileron::Part::RIGHT, InputManager::pitch, InputManager::roll, multiplier, multiplier);
    if (platform::Transform* t = thisTrans.get()) driveLocalAxis(*t, 0, sum);
}

void PlaneRudder::reflect(platform::ClassBuilder<PlaneRudder>& b) { b.field("multiplier", &PlaneRudder::multiplier); }

void PlaneRudder::awake() { thisTrans = &transform(); }

void PlaneRudder::update() {
    VertRot = -InputManager::rudder;
    // Axis 1 is the local y axis. Full positive rudder at multiplier 1 gives -29 degrees.
    sum = InputManager::rudder * -kSurfaceTravel * multiplier;
    if (platform::Transform* t = thisTrans.get()) driveLocalAxis(*t, 1, sum);
}

void PlaneCabinJoystick::reflect(platform::ClassBuilder<PlaneCabinJoystick>& b) {
    b.field("multiplier", &PlaneCabinJoystick::multiplier);
}

void PlaneCabinJoystick::awake() { thisTrans = &transform(); }

void PlaneCabinJoystick::update() {
    AxisRot = InputManager::roll;
    VertRot = -InputManager::pitch;
    if (platform::Transform* t = thisTrans.get())
        t->setLocalEulerAngles({0.0f, 0.0f, InputManager::roll * kSurfaceTravel * multiplier});
}

float rotationAngle(const Quaternion& a, const Quaternion& b) {
    // The rotation that leads from a to b. Half its angle has its sine in the vector part and its
    // cosine in w, hence the doubling below: for 90 degrees both are about 0.707, atan2 gives 45,
    // and the result is 90. Taking the absolute value of w makes q and -q measure alike and keeps
    // the result within 180.
    const Quaternion d = glm::inverse(a) * b;
    // atan2 of the vector part against the scalar part keeps its precision near 0, where the
    // usual acos of the dot product has none left for a twentieth of a degree.
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return glm::degrees(2.0f * std::atan2(s, std::abs(d.w)));
}

Quaternion easeFlap(const Quaternion& current, const Quaternion& target, float deltaTime) {
    // Equal to the float precision a transform keeps (it stores its rotation normalised, so the
    // target written last frame reads back a few millionths of a degree off): nothing to do.
    const float left = rotationAngle(current, target);
    // Returning current itself lets the callers' comparison see no change, so a flap at rest
    // causes no transform write.
    if (left < 1e-4f) return current;
    // Each step covers only a fraction of what is left, so without this snap the flap would creep
    // toward the target and not land on it.
    if (left < 0.05f) return target;
    // A frame of 0.02 seconds moves 4 percent of the remaining way, so the flap slows as it nears
    // the target. A frame of half a second or more arrives in one step.
    const float t = std::clamp(2.0f * deltaTime, 0.0f, 1.0f);
    // The shorter way round: q and -q are the same rotation.
    const Quaternion to = glm::dot(current, target) < 0.0f ? -target : target;
    // Because the signs were matched, the blend cannot shrink to zero length, so the normalisation
    // is well defined.
    return glm::normalize(current * (1.0f - t) + to * t);
}

void PlaneFlaps::reflect(platform::ClassBuilder<PlaneFlaps>& b) { b.field("multiplier", &PlaneFlaps::multiplier); }

void PlaneFlaps::awake() { thisTransform = &transform(); }

void PlaneFlaps::update() {
    platform::Transform* t = thisTransform.get();
    if (!t) return;
    // The target keeps the flap's own y and z angles and replaces only x, so the easing works on
    // the hinge axis alone.
    Vector3 euler = t->localEulerAngles();
    euler.x = flapsOut() ? -kSurfaceTravel * multiplier : 0.0f;
    const Quaternion current = t->localRotation();
    const Quaternion next = easeFlap(current, platform::math::euler(euler), platform::Time::deltaTime());
    if (next != current) t->setLocalRotation(next);
}

void FlapsScript::reflect(platform::ClassBuilder<FlapsScript>&) {}

void FlapsScript::awake() { thisTransform = &transform(); }

void FlapsScript::update() {
    platform::Transform* t = thisTransform.get();
    if (!t) return;
    // Works as PlaneFlaps does, but reads and writes the world rotation. Any turn the parent made
    // since the last frame is therefore part of what is eased.
    Vector3 euler = t->eulerAngles();
    euler.z = flapsOut() ? -15.0f : 0.0f;
    const Quaternion current = t->rotation();
    const Quaternion next = easeFlap(current, platform::math::euler(euler), platform::Time::deltaTime());
    if (next != current) t->setRotation(next);
}
