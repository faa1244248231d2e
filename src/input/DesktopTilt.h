#pragma once
// The tilt of a device that has no accelerometer: a desktop steering by tilt holds the device in
// its hand as the mouse over the window or the gamepad's left stick. The one moved last is the
// device: the pointer's offset from the middle of the window, or the stick's throw, is the
// attitude, full at the window's edge or the stick's rim.
//
// Main thread only; a frame allocates nothing.
#include "platform/core/Math.h"

namespace Aerolith {

class DesktopTilt {
public:
    // Degrees at the window's edge and at the stick's rim: beyond the full deflection of the tilt
    // steering (45 degrees of roll, 35 of pitch), so that the edge is never needed to reach it.
    static constexpr float kEdgeRoll = 60.0f;
    static constexpr float kEdgePitch = 50.0f;

    // Roll and pitch in degrees (x roll, y pitch) for this frame, with the signs of a device:
    // the pointer or stick to the left rolls left (positive), up or pushed away pitches down
    // (positive).
    platform::Vector2 read();

    // The attitude of a pointer at `pixels` (y up) over a window of this size.
    static platform::Vector2 fromPointer(platform::Vector2 pixels, float width, float height);
    // The attitude of a stick deflected by `stick` (each axis -1..1, y pushed away).
    static platform::Vector2 fromStick(platform::Vector2 stick);

private:
    enum class Source { None, Pointer, Stick };
    Source source_ = Source::None;
    platform::Vector2 lastPointer_{0.0f, 0.0f};
    platform::Vector2 lastStick_{0.0f, 0.0f};
    bool pointerSeen_ = false;
};

}  // namespace Aerolith
