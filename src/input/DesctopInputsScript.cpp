/*
 * Polls the keys once a frame and turns them into stick values. Each key group is first reduced to
 * pressed and held flags, which are offered to the shared stick's claim; its values are written
 * only if the claim succeeds. Cargo bypasses the claims, so it works whichever input holds the
 * sticks.
 */
#include "input/DesctopInputsScript.h"

#include <array>

#include "platform/content/Fields.h"
#include "platform/input/Input.h"

namespace Aerolith {

using platform::Input;
using platform::Key;

namespace {

constexpr std::array<Key, 4> kThrottleKeys{Key::Up, Key::Down, Key::Left, Key::Right};
constexpr std::array<Key, 4> kCyclicKeys{Key::W, Key::A, Key::S, Key::D};

struct KeyGroup {
    bool pressed = false;  // one went down this frame
    bool held = false;
};

KeyGroup read(const std::array<Key, 4>& keys) {
    KeyGroup group;
    for (Key key : keys) {
        group.pressed = group.pressed || Input::getKeyDown(key);
        group.held = group.held || Input::getKey(key);
    }
    return group;
}

}  // namespace

void DesctopInputsScript::reflect(platform::ClassBuilder<DesctopInputsScript>& b) {
    b.inherit<FlightInputWriter>();
    b.operation("TakeCargo", &DesctopInputsScript::TakeCargo);
}

void DesctopInputsScript::TakeCargo() {
    // The cast gives null for an empty link or a component that is no CargoControl, and the order
    // is then dropped.
    if (auto* hook = dynamic_cast<CargoControl*>(helicopter.get())) hook->TakeCargo();
}

void DesctopInputsScript::update() {
    // Joining both inputs with "or" gives one call even if key and button go down in the same
    // frame.
    if (Input::getKeyDown(kCargoKey) || Input::getGamepadButtonDown(kCargoButton)) TakeCargo();
    const KeyGroup throttle = read(kThrottleKeys);
    if (engine->claim(*this, throttle.pressed, throttle.held)) {
        const bool up = Input::getKey(Key::Up), down = Input::getKey(Key::Down);
        const bool left = Input::getKey(Key::Left), right = Input::getKey(Key::Right);
        // Opposite keys do not cancel: Up wins over Down, and Right over Left. With no key held, a
        // successful claim writes zeros and so centres the stick.
        engine->value.y = up ? 1.0f : (down ? -1.0f : 0.0f);
        engine->value.x = right ? 1.0f : (left ? -1.0f : 0.0f);
        engineActive->value = throttle.held;
    }

    const KeyGroup cyclic = read(kCyclicKeys);
    if (joystick->claim(*this, cyclic.pressed, cyclic.held)) {
        const bool w = Input::getKey(Key::W), s = Input::getKey(Key::S);
        const bool a = Input::getKey(Key::A), d = Input::getKey(Key::D);
        if (cyclic.held) {
            joystickActive->value = true;
            // A wins over D here, and W over S. Diagonals are not shortened: W with D gives (1,
            // 1).
            joystick->value = {a ? -1.0f : (d ? 1.0f : 0.0f), w ? 1.0f : (s ? -1.0f : 0.0f)};
        } else {
            joystick->value = {0.0f, 0.0f};
            joystickActive->value = false;
        }
    }
}

}  // namespace Aerolith
