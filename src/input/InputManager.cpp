#include "input/InputManager.h"

#include <algorithm>
#include <cmath>

#include "common/SharedTypes.h"
#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"
#include "progress/GameSettings.h"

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

platform::Vector2 InputManager::tiltControls(float r, float p) {
    if (std::abs(r) < gyroRollDeadBand) r = 0.0f;
    if (std::abs(p) < gyroPitchDeadBand) p = 0.0f;
    return {std::clamp(2.0f * r / gyroMaxRoll, -1.0f, 1.0f), std::clamp(2.0f * p / gyroMaxPitch, -1.0f, 1.0f)};
}

platform::Vector2 InputManager::deviceAttitude() {
    using platform::Input;
    // An accelerometer, or a script holding a device, reports the attitude; a desktop stands in.
    if (Input::accelerometerPresent() || Input::deviceTiltReported()) return Input::deviceTilt();
    return desktopTilt_.read();
}

void InputManager::update() {
    isThrottleStickPressed = false;
    if (GameSettings::instance().inputMode() == InputMode::GYROSCOPE) {
        if (!platform::Input::gyroscopeEnabled()) platform::Input::enableGyroscope();
        const platform::Vector2 attitude = deviceAttitude();
        const platform::Vector2 controls = tiltControls(attitude.x, attitude.y);
        roll = controls.x;
        pitch = controls.y;
    }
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
