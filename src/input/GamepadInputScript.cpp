/*
 * Copies both gamepad sticks into the shared flight values each frame, wherever the claim on that
 * pair is granted.
 */
#include "input/GamepadInputScript.h"

#include "platform/content/Fields.h"
#include "platform/input/Input.h"

namespace Aerolith {

using platform::GamepadStick;
using platform::Input;

void GamepadInputScript::reflect(platform::ClassBuilder<GamepadInputScript>& b) { b.inherit<FlightInputWriter>(); }

void GamepadInputScript::update() {
    drive(*joystick, *joystickActive, Input::gamepadStick(GamepadStick::Left), cyclicWasInUse_);
    drive(*engine, *engineActive, Input::gamepadStick(GamepadStick::Right), throttleWasInUse_);
}

void GamepadInputScript::drive(platform::Vector2Variable& axis, platform::BoolVariable& held, platform::Vector2 stick,
                               bool& wasInUse) {
    const bool inUse = stick.x != 0.0f || stick.y != 0.0f;
    // Going from 0 to 0.4 counts as a start; staying at 0.4 doesn't.
    const bool started = inUse && !wasInUse;
    // Stored even when the claim is refused, so a held stick starts only once.
    wasInUse = inUse;
    if (!axis.claim(*this, started, inUse)) return;
    axis.value = stick;
    held.value = inUse;
}

}  // namespace Aerolith
