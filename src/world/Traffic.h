#pragma once
// Scenery that moves by itself: aircraft and boats running a loop of waypoints, and ships
// swaying at their berths. They set their own transform every frame and take no part in
// physics, input or any game rule, so they are cheap enough to leave running everywhere.
//
// A follower heads for one waypoint at a time and, once there, for the next, round the loop.
// Most legs are flown at `speed`, turning towards the waypoint's own rotation at `rotetespeed`;
// one or a few legs of each kind run at a fixed pace of their own (a takeoff or landing run, a
// ship easing into its berth), straight and without turning, so the waypoints that end those
// legs should already face the way of travel.
//
// Designer fields: the waypoints (`vectrs` of PlaneTakoff, `type` of Takeoff and ShipTakoff),
// current, count, speed, rotetespeed, wPradius; ShipMovement's amplitudes and rates.
// Main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {
class Transform;
}

class WaypointFollower : public platform::Component {
public:
    int current = 0;          // index of the waypoint being approached
    int count = 0;            // waypoints reached since the loop last restarted
    float speed = 2.0f;       // metres a second on the ordinary legs
    float rotetespeed = 2.0f; // degrees a second of turn on the ordinary legs
    float wPradius = 1.0f;    // arrival threshold

    void update() override;
    // One frame of `dt` seconds: the arrival test, then the move.
    void step(float dt);

protected:
    virtual std::vector<platform::Ref<platform::Transform>>& waypoints() = 0;
    // Whether the follower counts as arrived at `distance` from the waypoint.
    virtual bool arrived(float distance) const { return distance < wPradius; }
    // The fixed pace, metres a second, of the leg `count` names, or a negative value for an
    // ordinary leg.
    virtual float fixedPace(int leg) const = 0;
};

class PlaneTakoff : public WaypointFollower {
public:
    std::vector<platform::Ref<platform::Transform>> vectrs;

    static void reflect(platform::ClassBuilder<PlaneTakoff>& b);

protected:
    std::vector<platform::Ref<platform::Transform>>& waypoints() override { return vectrs; }
    // The squared distance is compared with the radius: a radius of 4 arrives within 2 metres.
    bool arrived(float distance) const override { return distance * distance < wPradius; }
    float fixedPace(int leg) const override;
};

class Takeoff : public WaypointFollower {
public:
    std::vector<platform::Ref<platform::Transform>> type;

    static void reflect(platform::ClassBuilder<Takeoff>& b);

protected:
    std::vector<platform::Ref<platform::Transform>>& waypoints() override { return type; }
    float fixedPace(int leg) const override { return leg == 8 ? 0.5f : -1.0f; }
};

class ShipTakoff : public WaypointFollower {
public:
    std::vector<platform::Ref<platform::Transform>> type;

    static void reflect(platform::ClassBuilder<ShipTakoff>& b);

protected:
    std::vector<platform::Ref<platform::Transform>>& waypoints() override { return type; }
    float fixedPace(int leg) const override { return leg == 6 ? 0.5f : -1.0f; }
};

// A ship at anchor: drifts back and forth along world x and z and rolls about its start roll,
// each on a triangle wave, so it never wanders off its berth.
class ShipMovement : public platform::Component {
public:
    float rotationDistanceZ = 4.0f;  // roll amplitude, degrees
    float PositionDistanceZ = 4.0f;  // sway amplitude along world z
    float PositionDistanceX = 4.0f;  // sway amplitude along world x
    float speed = 2.0f;              // sway rate
    float rotationSpeed = 2.0f;      // roll rate
    platform::Transform* thisTransform = nullptr;
    platform::Vector3 startPos{0.0f};
    platform::Vector3 startRot{0.0f};

    static void reflect(platform::ClassBuilder<ShipMovement>& b);
    void start() override;
    void update() override;
    // The pose `t` seconds after the start.
    void poseAt(float t);

    // The value that rises from 0 to `length` and falls back to 0 as `v` grows, period 2 x length.
    static float pingPong(float v, float length);

private:
    float startTime_ = 0.0f;
};
