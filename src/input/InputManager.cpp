#include "input/InputManager.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/Time.h"

namespace Aerolith {

void InputManager::reflect(platform::ClassBuilder<InputManager>& b) { b.field("newRudder", &InputManager::newRudder); }

void InputManager::resetControls() {
    flaps = roll = pitch = rudder = lift = reverse = 0.0f;
    landingGear = true;
}

void InputManager::start() { resetControls(); }

void InputManager::update() {
    isThrottleStickPressed = false;
    // Tilt steering (GYROSCOPE mode) writes roll and pitch here, before the one-frame values
    // are cleared.
    groundBrake = yokeJoystickPressed = yokeJoystickHolded = false;
    reverse = 0.0f;
    clickedButton.clear();
    // The rudder eases toward the target the controls set during the last frame, and the target
    // is cleared after that: cleared first, it would always be 0 and the rudder would never move.
    const float t = std::clamp(3.0f * platform::Time::deltaTime(), 0.0f, 1.0f);
    rudder += (newRudder - rudder) * t;
    newRudder = 0.0f;
}

}  // namespace Aerolith
