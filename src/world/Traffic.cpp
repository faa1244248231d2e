/*
 * Moves transforms in two ways. Waypoint followers advance step by step from where they stand,
 * with current choosing the target and count choosing the pace, while ShipMovement works out its
 * pose from the time elapsed since start. The follower kinds differ only in their waypoint list,
 * arrival test and fixed-pace legs.
 */
#include "world/Traffic.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

// Never overshoots: with 10 to go and a limit of 2 it covers a fifth of the way, and within the
// limit it lands exactly on the target.
Vector3 trafficMoveTowards(const Vector3& from, const Vector3& to, float maxDistance) {
    const Vector3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f) return to;
    return from + delta * (maxDistance / distance);
}

Quaternion trafficRotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // rounding from pushing acos out of its domain.
    const float cosine = std::min(1.0f, std::abs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * std::acos(cosine));
    if (angle <= maxDegrees || angle == 0.0f) return to;
    return glm::slerp(from, to, maxDegrees / angle);
}

// The fields belong to the base class, so &T::current is a pointer to a member of WaypointFollower
// rather than of T; the field type is therefore spelled out.
template <class T>
void reflectFollower(platform::ClassBuilder<T>& b) {
    b.template field<int>("current", &T::current);
    b.template field<int>("count", &T::count);
    b.template field<float>("speed", &T::speed);
    b.template field<float>("rotetespeed", &T::rotetespeed);
    b.template field<float>("wPradius", &T::wPradius);
}

}  // namespace

void WaypointFollower::update() { step(platform::Time::deltaTime()); }

void WaypointFollower::step(float dt) {
    auto& loop = waypoints();
    const int size = static_cast<int>(loop.size());
    if (size == 0) return;
    // A loop edited down in content, or a count written by hand, must not index past the end.
    if (current < 0 || current >= size) current = count = 0;
    platform::Transform* target = loop[static_cast<size_t>(current)].get();
    if (!target) return;  // a waypoint destroyed with its island: wait where we are
    platform::Transform& self = transform();
    // Tested once a frame, so at most one waypoint is passed per step, however close together they
    // lie.
    if (arrived(glm::length(target->position() - self.position()))) {
        ++current;
        ++count;
        if (current >= size) current = count = 0;
        target = loop[static_cast<size_t>(current)].get();
        if (!target) return;
    }
    // Read after the arrival test, so a new leg's pace applies in the same frame. It goes by
    // count, which can differ from current if the scene sets them apart, until the wrap zeroes
    // both.
    const float pace = fixedPace(count);
    if (pace >= 0.0f) {
        self.setPosition(trafficMoveTowards(self.position(), target->position(), pace * dt));
        return;
    }
    self.setPosition(trafficMoveTowards(self.position(), target->position(), speed * dt));
    self.setRotation(trafficRotateTowards(self.rotation(), target->rotation(), rotetespeed * dt));
}

float PlaneTakoff::fixedPace(int leg) const {
    switch (leg) {
    case 10: return 20.0f;
    case 11: return 10.0f;
    case 12: return 0.5f;
    default: return -1.0f;
    }
}

void PlaneTakoff::reflect(platform::ClassBuilder<PlaneTakoff>& b) {
    b.field("vectrs", &PlaneTakoff::vectrs);
    reflectFollower(b);
}

void Takeoff::reflect(platform::ClassBuilder<Takeoff>& b) {
    b.field("type", &Takeoff::type);
    reflectFollower(b);
}

void ShipTakoff::reflect(platform::ClassBuilder<ShipTakoff>& b) {
    b.field("type", &ShipTakoff::type);
    reflectFollower(b);
}

void ShipMovement::reflect(platform::ClassBuilder<ShipMovement>& b) {
    b.field("rotationDistanceZ", &ShipMovement::rotationDistanceZ);
    b.field("PositionDistanceZ", &ShipMovement::PositionDistanceZ);
    b.field("PositionDistanceX", &ShipMovement::PositionDistanceX);
    b.field("speed", &ShipMovement::speed);
    b.field("rotationSpeed", &ShipMovement::rotationSpeed);
}

// With length 8, v = 10 gives 6 on the way down, and v = -3 wraps to 13 and gives 3. A zero length
// returns 0, so an axis with no amplitude stays at its start value.
float ShipMovement::pingPong(float v, float length) {
    if (length <= 0.0f) return 0.0f;
    const float period = 2.0f * length;
    float m = std::fmod(v, period);
    if (m < 0.0f) m += period;
    return length - std::abs(m - length);
}

void ShipMovement::start() {
    // Position is kept in world space and rotation in local angles; poseAt writes each back in the
    // same space.
    thisTransform = &transform();
    startPos = thisTransform->position();
    startRot = thisTransform->localEulerAngles();
    startTime_ = platform::Time::time();
}

void ShipMovement::update() { poseAt(platform::Time::time() - startTime_); }

// Offsets are taken from the start pose, not the last frame's, so no error builds up. With
// amplitude 4 and speed 2, x is 4 below its start at t = 0, at its start at 2 and 4 above at 4.
// Height is left as found.
void ShipMovement::poseAt(float t) {
    if (!thisTransform) return;
    Vector3 p = thisTransform->position();
    p.x = startPos.x - PositionDistanceX + pingPong(t * speed, 2.0f * PositionDistanceX);
    thisTransform->setPosition(p);
    p = thisTransform->position();
    p.z = startPos.z - PositionDistanceZ + pingPong(t * speed, 2.0f * PositionDistanceZ);
    thisTransform->setPosition(p);
    thisTransform->setLocalEulerAngles(
        {startRot.x, startRot.y, startRot.z - rotationDistanceZ + pingPong(t * rotationSpeed, 2.0f * rotationDistanceZ)});
}
