/*
 * Turns the mouse position or gamepad stick, whichever changed last, into roll and pitch degrees.
 * Each read() compares both with their stored values and converts the chosen one. Until either
 * changes, the tilt is level.
 */
#include "input/DesktopTilt.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace Aerolith {

using platform::Input;
using platform::Vector2;

Vector2 DesktopTilt::fromPointer(Vector2 pixels, float width, float height) {
    // Negated so that a NaN size also gives level tilt.
    if (!(width > 0.0f) || !(height > 0.0f)) return {0.0f, 0.0f};
    const float x = std::clamp((pixels.x - 0.5f * width) / (0.5f * width), -1.0f, 1.0f);
    const float y = std::clamp((pixels.y - 0.5f * height) / (0.5f * height), -1.0f, 1.0f);
    // At pixel 200 of an 800 wide window x is -0.5, so roll is +30.
    return {-x * kEdgeRoll, y * kEdgePitch};
}

Vector2 DesktopTilt::fromStick(Vector2 stick) {
    return {-std::clamp(stick.x, -1.0f, 1.0f) * kEdgeRoll, std::clamp(stick.y, -1.0f, 1.0f) * kEdgePitch};
}

Vector2 DesktopTilt::read() {
    const Vector2 stick = Input::gamepadStick(platform::GamepadStick::Left);
    // The pointer is tested after the stick, so it wins when both move in one frame.
    if (stick != lastStick_) {
        lastStick_ = stick;
        source_ = Source::Stick;
    }
    if (Input::mousePresent()) {
        const Vector2 pointer = Input::mousePosition();
        // The first sight of the pointer is where it happens to be, not a move of the hand.
        if (pointerSeen_ && pointer != lastPointer_) source_ = Source::Pointer;
        pointerSeen_ = true;
        lastPointer_ = pointer;
    }
    switch (source_) {
        case Source::Pointer:
            return fromPointer(lastPointer_, static_cast<float>(platform::Screen::width()),
                               static_cast<float>(platform::Screen::height()));
        case Source::Stick: return fromStick(lastStick_);
        case Source::None: break;
    }
    return {0.0f, 0.0f};
}

}  // namespace Aerolith
