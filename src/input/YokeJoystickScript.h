#pragma once
// The on-screen yoke of fixed-wing flight. Every frame it follows the finger the control record
// of InputManager reports (yokeJoystickPressed, yokeJoystickHolded, yokeJoystickPosition, set by
// PlaneControlsScript), moves its own object within maxDistanceFromCenter of its rest and writes
// roll and pitch from where it stands: right rolls right (roll negative), up pushes the nose down
// (pitch positive). Let go, it springs back a tenth of the way each frame, still writing.
//
// Positions are in the world units of the yoke's plane (PlaneControlsScript maps the screen onto
// it). Its rest is where it stands at local position zero, taken 0.1 s after it starts; until
// then it neither moves nor writes, as it has no rest to measure from.
//
// Once a second while it is active it shows itself in UI control mode and hides itself in
// GYROSCOPE mode, where the tilt writes roll and pitch; hidden, it stays hidden until it is
// activated again.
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

class YokeJoystickScript : public platform::Component {
public:
    bool isPressed = false;
    platform::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    float maxDistanceFromCenter = 0.13f;
    platform::Transform* thisTransform = nullptr;
    platform::Vector2 cachedYokePosition{0.0f, 0.0f};

    static void reflect(platform::ClassBuilder<YokeJoystickScript>& b);

    void start() override;
    void onEnable() override;
    void update() override;

    // Whether the rest position has been taken, so that the yoke moves and writes.
    bool ready() const { return ready_; }

private:
    platform::Routine updateJoystick();

    bool ready_ = false;
};

}  // namespace Aerolith
