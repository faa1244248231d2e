#pragma once
// The on-screen throttle lever of fixed-wing flight. Every frame it follows the height the
// control record of InputManager asks for (throttleStickYPosition, set by PlaneControlsScript
// while a finger, the mouse, the keys or a gamepad hold the lever: isThrottleStickPressed), moves
// its own object to it within `distance` of its rest and writes the throttle, lift, from where it
// stands: -1 at the bottom of its travel, 0 at rest, 1 at the top.
//
// Let go, it eases back to rest at `speed` (a share of the way per second), so a lever nobody
// holds closes the throttle slowly; before its first touch it stays where it is.
//
// A throttle written into the record by anything else while no hand holds the lever (the
// automation's controls, its pilot, the engines' dead zone) moves the lever to it, and the lever
// stays there until a hand takes it: the lever always shows the throttle the aeroplane has.
//
// Heights are in the world units of the lever's plane, like the yoke's.
//
// Main thread only; a frame allocates nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
template <class T>
class ClassBuilder;
class Transform;
}

namespace Aerolith {

class ThrottleStickScript : public platform::Component {
public:
    platform::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    float distance = 0.33f;  // travel either way
    float speed = 0.1f;      // return rate
    platform::Transform* thisTransform = nullptr;
    float throttleStickYPositionCached = 0.0f;
    bool isFirstTime = true;

    static void reflect(platform::ClassBuilder<ThrottleStickScript>& b);

    void start() override;
    void update() override;

    // Whether start has run, so that the rest is known.
    bool ready() const { return thisTransform != nullptr; }

private:
    void showThrottle(float lift);
    void placeAt(float y);

    float liftShown_ = 0.0f;  // the throttle the lever stands at
};

}  // namespace Aerolith
