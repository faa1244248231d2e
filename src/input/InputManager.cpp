#include "input/InputManager.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/gui/Widgets.h"

namespace Aerolith {

void InputManager::reflect(platform::ClassBuilder<InputManager>& b) { b.field("newRudder", &InputManager::newRudder); }

void InputManager::resetControls() {
    flaps = roll = pitch = rudder = lift = reverse = 0.0f;
    landingGear = true;
}

void InputManager::start() {
    resetControls();
    clickedButton.clear();
    platform::Button::forgetPressed();
}

void InputManager::update() {
    isThrottleStickPressed = false;
    // Tilt steering (GYROSCOPE mode) writes roll and pitch here, before the one-frame values
    // are cleared.
    groundBrake = yokeJoystickPressed = yokeJoystickHolded = false;
    reverse = 0.0f;
    // The button touched since the last frame (by the pointer in the GUI pass, or by a script)
    // is this frame's clicked button: taken here, after the clear, every reader of the frame sees
    // it once, whichever runs first.
    platform::Button::takePressedName(clickedButton);
    // The rudder eases toward the target the controls set during the last frame, and the target
    // is cleared after that: cleared first, it would always be 0 and the rudder would never move.
    const float t = std::clamp(3.0f * platform::Time::deltaTime(), 0.0f, 1.0f);
    rudder += (newRudder - rudder) * t;
    newRudder = 0.0f;
}

}  // namespace Aerolith
