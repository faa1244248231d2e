#include "input/PlaneControlsScript.h"

#include <algorithm>
#include <array>

#include "common/SharedTypes.h"
#include "input/InputManager.h"
#include "input/ThrottleStickScript.h"
#include "input/YokeJoystickScript.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"
#include "progress/GameSettings.h"

namespace Aerolith {

using platform::GamepadButton;
using platform::GamepadStick;
using platform::Input;
using platform::Key;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr std::array<Key, 4> kYokeKeys{Key::Up, Key::Down, Key::Left, Key::Right};

float held(Key key) { return Input::getKey(key) ? 1.0f : 0.0f; }

bool anyHeld(const std::array<Key, 4>& keys) {
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::getKey(k); });
}

bool anyDown(const std::array<Key, 4>& keys) {
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::getKeyDown(k); });
}

// The arrows as a push on the yoke: x to the right, y away from the pilot.
Vector2 arrowPush() { return {held(Key::Right) - held(Key::Left), held(Key::Up) - held(Key::Down)}; }

bool isZero(Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }

Vector2 centreOf(const platform::ScreenRect& r) { return {r.x + 0.5f * r.width, r.y + 0.5f * r.height}; }

// Tilt steering stands in for the device with the gamepad's left stick where there is no
// accelerometer, so the stick is the tilt there and not a second yoke.
bool stickIsTheTilt() {
    return GameSettings::instance().inputMode() == InputMode::GYROSCOPE && !Input::accelerometerPresent() &&
           !Input::deviceTiltReported();
}

}  // namespace

void PlaneControlsScript::reflect(platform::ClassBuilder<PlaneControlsScript>& b) {
    b.field("yoke", &PlaneControlsScript::yoke).field("throttleStick", &PlaneControlsScript::throttleStick);
    b.field("yokeArea", &PlaneControlsScript::yokeArea).field("throttleArea", &PlaneControlsScript::throttleArea);
    b.field("yokeBase", &PlaneControlsScript::yokeBase);
    b.field("pixelsPerUnit", &PlaneControlsScript::pixelsPerUnit).field("throttleRate", &PlaneControlsScript::throttleRate);
}

Vector2 PlaneControlsScript::planePoint(Vector2 pixel, Vector2 areaCentre, Vector3 rest, float pixelsPerWorldUnit) {
    if (!(pixelsPerWorldUnit > 0.0f)) return {rest.x, rest.y};
    return {rest.x + (pixel.x - areaCentre.x) / pixelsPerWorldUnit, rest.y + (pixel.y - areaCentre.y) / pixelsPerWorldUnit};
}

void PlaneControlsScript::start() { inputManager_ = platform::findObjectOfType<InputManager>(); }

void PlaneControlsScript::onEnable() {
    if (!inputManager_) inputManager_ = platform::findObjectOfType<InputManager>();
    lastLeftStick_ = Input::gamepadStick(GamepadStick::Left);
    lastThrottleStick_ = Input::gamepadStick(GamepadStick::Right).y;
}

// Hidden (a helicopter is flown, or a page covers the flight), the hands let go: no key held
// at that moment keeps steering the next aeroplane.
void PlaneControlsScript::onDisable() {
    yokeGrip_ = {};
    // A throttle set from the keys or the pad stays set across a pause; a finger's is let go.
    if (throttleGrip_.hand == Hand::Mouse || throttleGrip_.hand == Hand::Touch) throttleGrip_ = {};
    if (keysRolled_) InputManager::roll = InputManager::pitch = 0.0f;
    keysRolled_ = false;
}

bool PlaneControlsScript::heldByPointer() const {
    auto pointer = [](const Grip& grip) { return grip.hand == Hand::Mouse || grip.hand == Hand::Touch; };
    return pointer(yokeGrip_) || pointer(throttleGrip_);
}

float PlaneControlsScript::windowPixelsPerUnit() const {
    return pixelsPerUnit * platform::CanvasScaler::scaleOf(gameObject());
}

bool PlaneControlsScript::pointerOf(const Grip& grip, Vector2& pixels) const {
    if (grip.hand == Hand::Mouse) {
        if (!Input::getMouseButton(0)) return false;
        pixels = Input::mousePosition();
        return true;
    }
    if (grip.hand == Hand::Touch) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const platform::Touch touch = Input::getTouch(i);
            if (touch.fingerId != grip.finger) continue;
            if (touch.phase == platform::TouchPhase::Ended) return false;
            pixels = touch.position;
            return true;
        }
    }
    return false;
}

PlaneControlsScript::Grip PlaneControlsScript::pointerStart(const platform::RectTransform* area) const {
    if (!area || !area->isActiveAndEnabled()) return {};
    const platform::ScreenRect rect = area->screenRect();
    // A finger first: a touch screen also reports its touches as the mouse.
    for (int i = 0; i < Input::touchCount(); ++i) {
        const platform::Touch touch = Input::getTouch(i);
        if (touch.phase == platform::TouchPhase::Began && rect.contains(touch.position)) return {Hand::Touch, touch.fingerId};
    }
    if (Input::mousePresent() && Input::getMouseButtonDown(0) && rect.contains(Input::mousePosition())) return {Hand::Mouse, 0};
    return {};
}

void PlaneControlsScript::update() {
    // The yoke hides itself for tilt steering; a pilot who picks the sticks again mid-flight (on
    // the pause page's settings) gets it back rather than a flight with no yoke.
    if (YokeJoystickScript* y = yoke.get();
        y && !y->gameObject().activeSelf() && GameSettings::instance().inputMode() == InputMode::UI)
        y->gameObject().setActive(true);
    driveYoke();
    driveThrottle();
    driveOthers();
}

void PlaneControlsScript::driveYoke() {
    const Vector2 stick = Input::gamepadStick(GamepadStick::Left);
    const bool stickStarted = !isZero(stick) && isZero(lastLeftStick_);
    lastLeftStick_ = stick;
    const bool padFree = !stickIsTheTilt();
    const bool arrowsHeld = anyHeld(kYokeKeys);
    YokeJoystickScript* y = yoke.get();

    if (!y || !y->isActiveAndEnabled() || !y->ready()) {
        // No yoke to push: the keys (and a pad that is not the tilt) write roll and pitch.
        yokeGrip_ = {};
        Vector2 push{0.0f, 0.0f};
        bool holding = false;
        if (arrowsHeld) {
            push = arrowPush();
            holding = true;
        } else if (padFree && !isZero(stick)) {
            push = stick;
            holding = true;
        }
        if (holding || keysRolled_) {
            InputManager::roll = -std::clamp(push.x, -1.0f, 1.0f);
            InputManager::pitch = std::clamp(push.y, -1.0f, 1.0f);
        }
        keysRolled_ = holding;
        return;
    }
    if (keysRolled_) InputManager::roll = InputManager::pitch = 0.0f;
    keysRolled_ = false;

    const Hand before = yokeGrip_.hand;
    const Grip pointer = pointerStart(yokeArea.get());
    if (pointer.hand != Hand::None) yokeGrip_ = pointer;
    else if (anyDown(kYokeKeys)) yokeGrip_ = {Hand::Keys, 0};
    else if (padFree && stickStarted) yokeGrip_ = {Hand::Pad, 0};
    // Nothing on it: keys or a stick still held (across a pause, say) take it.
    else if (yokeGrip_.hand == Hand::None && arrowsHeld) yokeGrip_ = {Hand::Keys, 0};
    else if (yokeGrip_.hand == Hand::None && padFree && !isZero(stick)) yokeGrip_ = {Hand::Pad, 0};
    bool began = yokeGrip_.hand != before || pointer.hand != Hand::None;

    const Vector3 rest = y->startPosition;
    const float reach = y->maxDistanceFromCenter;
    Vector2 target{rest.x, rest.y};
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool holding = false;
        switch (yokeGrip_.hand) {
            case Hand::Mouse:
            case Hand::Touch: {
                Vector2 pixels;
                if ((holding = pointerOf(yokeGrip_, pixels)) && yokeArea)
                    target = planePoint(pixels, centreOf(yokeArea->screenRect()), rest, windowPixelsPerUnit());
                break;
            }
            case Hand::Keys:
                holding = arrowsHeld;
                target = Vector2{rest.x, rest.y} + arrowPush() * reach;
                break;
            case Hand::Pad:
                holding = padFree && !isZero(stick);
                target = Vector2{rest.x, rest.y} + stick * reach;
                break;
            case Hand::None: break;
        }
        if (holding || yokeGrip_.hand == Hand::None) break;
        // Let go: a hand still on the yoke takes over, or none and it springs back.
        yokeGrip_ = {arrowsHeld ? Hand::Keys : (padFree && !isZero(stick) ? Hand::Pad : Hand::None), 0};
        began = yokeGrip_.hand != Hand::None;
    }
    if (yokeGrip_.hand == Hand::None) return;
    InputManager::yokeJoystickHolded = true;
    if (began) InputManager::yokeJoystickPressed = true;
    InputManager::yokeJoystickPosition = target;
}

void PlaneControlsScript::driveThrottle() {
    const float stick = Input::gamepadStick(GamepadStick::Right).y;
    const bool stickStarted = stick != 0.0f && lastThrottleStick_ == 0.0f;
    lastThrottleStick_ = stick;
    const float keys = held(Key::W) - held(Key::S);
    const bool keysDown = Input::getKeyDown(Key::W) || Input::getKeyDown(Key::S);
    const bool keysHeld = Input::getKey(Key::W) || Input::getKey(Key::S);
    // Keys and the pad move the throttle at throttleRate of its range a second, together.
    const float push = std::clamp(keys + stick, -1.0f, 1.0f) * throttleRate * platform::Time::deltaTime();
    ThrottleStickScript* lever = throttleStick.get();

    if (!lever || !lever->isActiveAndEnabled() || !lever->ready()) {
        throttleGrip_ = {};
        if (push != 0.0f) InputManager::lift = std::clamp(InputManager::lift + push, 0.0f, 1.0f);
        return;
    }
    const Grip pointer = pointerStart(throttleArea.get());
    if (pointer.hand != Hand::None) throttleGrip_ = pointer;
    else if (keysDown) throttleGrip_ = {Hand::Keys, 0};
    else if (stickStarted) throttleGrip_ = {Hand::Pad, 0};

    float& requested = InputManager::throttleStickYPosition;
    const float restY = lever->startPosition.y, travel = lever->distance;
    if (throttleGrip_.hand == Hand::Mouse || throttleGrip_.hand == Hand::Touch) {
        Vector2 pixels;
        if (pointerOf(throttleGrip_, pixels) && throttleArea) {
            InputManager::isThrottleStickPressed = true;
            requested = planePoint(pixels, centreOf(throttleArea->screenRect()), lever->startPosition, windowPixelsPerUnit()).y;
            return;
        }
        // A finger let go: the lever springs back, unless the keys or the pad are on it.
        throttleGrip_ = {keysHeld ? Hand::Keys : (stick != 0.0f ? Hand::Pad : Hand::None), 0};
    }
    if (throttleGrip_.hand == Hand::None) return;
    // The keys and the pad hold the lever where they leave it.
    InputManager::isThrottleStickPressed = true;
    if (push != 0.0f) {
        // From where the lever stands: what was asked of it before may lie beyond its travel.
        const float from = std::clamp(lever->transform().position().y, restY, restY + travel);
        requested = std::clamp(from + push * travel, restY, restY + travel);
    }
}

void PlaneControlsScript::driveOthers() {
    if (InputManager* manager = inputManager_.get()) {
        const float keys = held(Key::E) - held(Key::Q);
        const float stick = Input::gamepadStick(GamepadStick::Right).x;
        if (keys != 0.0f) manager->newRudder = keys;
        else if (stick != 0.0f) manager->newRudder = stick;
    }
    if (Input::getKeyDown(Key::F) || Input::getGamepadButtonDown(GamepadButton::West))
        InputManager::flaps = InputManager::flaps == -1.0f ? 0.0f : -1.0f;
    if (Input::getKeyDown(Key::G) || Input::getGamepadButtonDown(GamepadButton::North))
        InputManager::landingGear = !InputManager::landingGear;
    if (Input::getKey(Key::B) || Input::getGamepadButton(GamepadButton::South)) InputManager::groundBrake = true;
    if (Input::getKey(Key::R) || Input::getGamepadButton(GamepadButton::East)) InputManager::reverse = 1.0f;
}

void PlaneControlsScript::lateUpdate() {
    YokeJoystickScript* y = yoke.get();
    if (platform::GameObject* base = yokeBase.get(); base && y && base->activeSelf() != y->gameObject().activeSelf())
        base->setActive(y->gameObject().activeSelf());
    if (y && y->ready()) {
        if (auto* rect = y->getComponent<platform::RectTransform>()) {
            const Vector3 offset = y->transform().position() - y->startPosition;
            rect->anchoredPosition = Vector2{offset.x, offset.y} * pixelsPerUnit;
        }
    }
    if (ThrottleStickScript* lever = throttleStick.get(); lever && lever->ready()) {
        if (auto* rect = lever->getComponent<platform::RectTransform>())
            rect->anchoredPosition = {0.0f, (lever->transform().position().y - lever->startPosition.y) * pixelsPerUnit};
    }
}

}  // namespace Aerolith
