#include "input/DesctopInputsScript.h"

#include <array>

#include "input/UIInputData.h"
#include "platform/Fields.h"
#include "platform/Input.h"

namespace Aerolith {

using platform::Input;
using platform::Key;

namespace {
constexpr std::array<Key, 8> kFlightKeys{Key::Up, Key::Down, Key::Left, Key::Right, Key::W, Key::A, Key::S, Key::D};
}

void DesctopInputsScript::reflect(platform::ClassBuilder<DesctopInputsScript>& b) {
    b.field("engine", &DesctopInputsScript::engine);
    b.field("engineActive", &DesctopInputsScript::engineActive);
    b.field("joystick", &DesctopInputsScript::joystick);
    b.field("joystickActive", &DesctopInputsScript::joystickActive);
}

void DesctopInputsScript::start() {
    data_ = &UIInputData::instance();
    if (!engine) engine = data_->engineJoystickInput;
    if (!engineActive) engineActive = data_->engineJoystickActiveInput;
    if (!joystick) joystick = data_->joysticAxisInput;
    if (!joystickActive) joystickActive = data_->joysticPressedInput;
}

void DesctopInputsScript::update() {
    bool pressed = false, held = false;
    for (Key key : kFlightKeys) {
        pressed = pressed || Input::getKeyDown(key);
        held = held || Input::getKey(key);
    }
    // A key held since before anyone wrote counts as a fresh press.
    if (pressed || (held && data_->isSource(InputSource::None))) data_->useSource(InputSource::Keys);
    if (!data_->isSource(InputSource::Keys)) return;

    const bool up = Input::getKey(Key::Up), down = Input::getKey(Key::Down);
    const bool left = Input::getKey(Key::Left), right = Input::getKey(Key::Right);
    engine->value.y = up ? 1.0f : (down ? -1.0f : 0.0f);
    engine->value.x = right ? 1.0f : (left ? -1.0f : 0.0f);
    engineActive->value = up || down || left || right;

    const bool w = Input::getKey(Key::W), s = Input::getKey(Key::S);
    const bool a = Input::getKey(Key::A), d = Input::getKey(Key::D);
    if (w || s || a || d) {
        joystickActive->value = true;
        joystick->value = {a ? -1.0f : (d ? 1.0f : 0.0f), w ? 1.0f : (s ? -1.0f : 0.0f)};
    } else {
        joystick->value = {0.0f, 0.0f};
        joystickActive->value = false;
    }
}

}  // namespace Aerolith
