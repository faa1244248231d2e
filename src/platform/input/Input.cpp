/*
 * Keeps the process's keyboard, stick, mouse, touch, gamepad and tilt state in one shared record
 * that the static setters write and the static getters read. Key and button setters raise an edge
 * only when the held flag really changes, so repeated reports add nothing. endFrame() clears edges
 * and scroll and ages the touches, so it must run after the game has read the frame and before the
 * next input is written. Nothing is locked, so the calls belong on one thread. The key name
 * functions and attitudeFromGravity touch none of that record.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// Indexed by the numeric value of Key, so the order must follow the enum exactly: Key::A is 8 and
// "A" sits in slot 8. A key inserted in the enum needs its name at the same place here.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "",       "Up",  "Down", "Left", "Right", "Escape", "Space", "Return", "A",  "B",  "C",  "D",  "E",
    "F",      "G",   "H",    "I",    "J",     "K",      "L",     "M",      "N",  "O",  "P",  "Q",  "R",
    "S",      "T",   "U",    "V",    "W",     "X",      "Y",     "Z",      "0",  "1",  "2",  "3",  "4",
    "5",      "6",   "7",    "8",    "9",     "F1",     "F2",    "F3",     "F4", "F5", "F6", "F7", "F8",
    "F9",     "F10", "F11",  "F12",
};

struct NamedStick {
    std::string name;
    StickState state;
};

// A default Touch already reads Began, so the phase cannot mark an empty slot; `used` does.
struct TouchSlot {
    Touch touch;
    bool used = false;
};

struct InputState {
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> pressed{};
    std::array<bool, kKeyCount> released{};
    // Set together with `pressed`, so anyKeyDown() needs no scan; the two must be cleared
    // together.
    bool anyPressed = false;
    // The two sticks the game has are there from the start, so the usual writes never allocate.
    std::vector<NamedStick> sticks{{"cyclic", {}}, {"throttle", {}}};
    Vector2 mouse{0.0f, 0.0f};
    bool mouseSeen = false;
    std::array<bool, Input::kMouseButtons> buttonHeld{};
    std::array<bool, Input::kMouseButtons> buttonPressed{};
    std::array<bool, Input::kMouseButtons> buttonReleased{};
    Vector2 scroll{0.0f, 0.0f};
    bool gamepad = false;
    bool accelerometer = false;
    bool gyroscope = false;
    bool tiltReported = false;
    Vector2 tilt{0.0f, 0.0f};
    std::array<Vector2, 2> gamepadSticks{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> padHeld{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> padPressed{};
    // Slots keep their order, so a finger keeps its index for as long as it is down.
    std::array<TouchSlot, Input::kMaxTouches> touches{};
};

InputState& state() {
    static InputState instance;
    return instance;
}

size_t indexOf(Key key) { return static_cast<size_t>(key); }
// Count is also the length of the key arrays, so every lookup by key passes this test first.
bool isRealKey(Key key) { return key != Key::None && key < Key::Count; }

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep negative chars away from std::tolower, for which they are undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The finite test comes first because std::clamp lets a NaN through. An infinite axis becomes 0,
// not full deflection.
float clampAxis(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

constexpr float kDegreesPerRadian = 57.2957795f;

bool isButton(int button) { return button >= 0 && button < Input::kMouseButtons; }
size_t buttonIndex(int button) { return static_cast<size_t>(button); }

}  // namespace

Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < kKeyCount; ++i) {
        if (equalsIgnoringCase(name, kKeyNames[i])) return static_cast<Key>(i);
    }
    return Key::None;
}

std::string_view keyName(Key key) { return isRealKey(key) ? kKeyNames[indexOf(key)] : std::string_view{}; }

void Input::setKey(Key key, bool down) {
    if (!isRealKey(key)) return;
    InputState& s = state();
    const size_t i = indexOf(key);
    // A key reported down again while held, as keyboard auto-repeat does, must not raise a second
    // press edge.
    if (s.held[i] == down) return;
    s.held[i] = down;
    if (down) {
        s.pressed[i] = true;
        s.anyPressed = true;
    } else {
        s.released[i] = true;
    }
}

void Input::setStick(std::string_view name, Vector2 value, bool held) {
    InputState& s = state();
    const StickState next{{clampAxis(value.x), clampAxis(value.y)}, held};
    for (NamedStick& stick : s.sticks) {
        if (stick.name == name) {
            stick.state = next;
            return;
        }
    }
    // The name is kept for the life of the process: reset() centres the stick but does not remove
    // its entry.
    s.sticks.push_back({std::string(name), next});
}

Vector2 attitudeFromGravity(Vector3 a, DisplayOrientation orientation) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return {0.0f, 0.0f};
    // The screen's own right and up in the device's axes.
    float right = a.x, up = a.y;
    switch (orientation) {
        case DisplayOrientation::Portrait: break;
        case DisplayOrientation::Landscape: right = -a.y; up = a.x; break;
        case DisplayOrientation::LandscapeFlipped: right = a.y; up = -a.x; break;
        case DisplayOrientation::PortraitFlipped: right = -a.x; up = -a.y; break;
    }
    // Length of the reading without its sideways part. Measuring roll against it keeps roll within
    // -90..90 and independent of recline: right 5, up 3, z 4 gives upright 5 and a roll of 45.
    const float upright = std::sqrt(up * up + a.z * a.z);
    if (upright < 1e-6f && std::abs(right) < 1e-6f) return {0.0f, 0.0f};
    // Roll: how far the screen's right edge stands above the horizon. Recline: the screen's
    // normal against the horizontal, so that rolling does not change it.
    const float roll = std::atan2(right, upright) * kDegreesPerRadian;
    // With the screen's edge pointing straight up, both up and z are near zero and their angle
    // would be noise, so recline reads 0. Lying face up, z is positive and up is 0, which gives
    // 90.
    const float recline = upright < 1e-6f ? 0.0f : std::atan2(a.z, up) * kDegreesPerRadian;
    return {roll, recline};
}

void Input::setGamepadConnected(bool connected) { state().gamepad = connected; }

void Input::setDeviceTilt(Vector2 rollPitch) {
    InputState& s = state();
    s.tilt = {finiteOrZero(rollPitch.x), finiteOrZero(rollPitch.y)};
    // Set even for a (0, 0) reading, so a level device can be told from one that has never
    // reported.
    s.tiltReported = true;
}

void Input::enableGyroscope() { state().gyroscope = true; }
bool Input::gyroscopeEnabled() { return state().gyroscope; }
bool Input::deviceTiltReported() { return state().tiltReported; }
Vector2 Input::deviceTilt() { return state().tilt; }

void Input::setAccelerometerPresent(bool present) { state().accelerometer = present; }

void Input::setGamepadStick(GamepadStick stick, Vector2 raw) {
    state().gamepadSticks[static_cast<size_t>(stick)] = {clampAxis(raw.x), clampAxis(raw.y)};
}

void Input::setMousePosition(Vector2 pixels) {
    // One bad axis refuses the whole position and keeps the last one; mixing old and new axes
    // would give a point the pointer never visited.
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
    InputState& s = state();
    s.mouse = pixels;
    s.mouseSeen = true;
}

void Input::setMouseButton(int button, bool down) {
    if (!isButton(button)) return;
    InputState& s = state();
    const size_t i = buttonIndex(button);
    if (s.buttonHeld[i] == down) return;
    s.buttonHeld[i] = down;
    (down ? s.buttonPressed : s.buttonReleased)[i] = true;
}

void Input::addMouseScroll(Vector2 delta) {
    // Adds up, so several wheel events between two frames all count: (0, 1) and (0, 2) read as (0,
    // 3).
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) state().scroll += delta;
}

void Input::setTouch(int64_t fingerId, Vector2 pixels, bool down) {
    InputState& s = state();
    TouchSlot* free = nullptr;
    for (TouchSlot& slot : s.touches) {
        // An Ended slot is not matched even for the same id. A finger that lifts and lands again
        // before endFrame() takes another slot, and its lift stays readable.
        if (slot.used && slot.touch.fingerId == fingerId && slot.touch.phase != TouchPhase::Ended) {
            slot.touch.position = pixels;
            if (!down) {
                slot.touch.phase = TouchPhase::Ended;
            } else if (slot.touch.phase != TouchPhase::Began) {
                slot.touch.phase = TouchPhase::Moved;
            }
            return;
        }
        // The first free slot is only remembered; the search goes on because the finger may sit in
        // a later slot.
        if (!slot.used && !free) free = &slot;
    }
    // The lift of an untracked finger is dropped, and so is a new finger when every slot is taken.
    if (!down || !free) return;
    *free = {{fingerId, pixels, TouchPhase::Began}, true};
}

void Input::setGamepadButton(GamepadButton button, bool down) {
    if (button >= GamepadButton::Count) return;
    InputState& s = state();
    const size_t i = static_cast<size_t>(button);
    if (down && !s.padHeld[i]) s.padPressed[i] = true;
    s.padHeld[i] = down;
}

bool Input::getGamepadButton(GamepadButton button) {
    const InputState& s = state();
    // Presses are recorded even with no pad connected; the check here and in
    // getGamepadButtonDown() hides them.
    return s.gamepad && button < GamepadButton::Count && s.padHeld[static_cast<size_t>(button)];
}

bool Input::getGamepadButtonDown(GamepadButton button) {
    const InputState& s = state();
    return s.gamepad && button < GamepadButton::Count && s.padPressed[static_cast<size_t>(button)];
}

void Input::endFrame() {
    InputState& s = state();
    s.padPressed.fill(false);
    s.pressed.fill(false);
    s.released.fill(false);
    s.anyPressed = false;
    s.buttonPressed.fill(false);
    s.buttonReleased.fill(false);
    s.scroll = {0.0f, 0.0f};
    for (TouchSlot& slot : s.touches) {
        if (!slot.used) continue;
        // A finger reads Stationary on the next frame unless the driver reports it moving again.
        if (slot.touch.phase == TouchPhase::Ended) slot = {};
        else slot.touch.phase = TouchPhase::Stationary;
    }
}

void Input::reset() {
    InputState& s = state();
    // Held flags are cleared directly rather than through setKey(), which would raise release
    // edges. endFrame() below then drops edges already pending.
    s.held.fill(false);
    s.buttonHeld.fill(false);
    s.touches.fill({});
    s.mouse = {0.0f, 0.0f};
    s.mouseSeen = false;
    endFrame();
    for (NamedStick& stick : s.sticks) stick.state = {};
    s.gamepadSticks.fill({0.0f, 0.0f});
    s.padHeld.fill(false);
    s.gyroscope = false;
    s.tiltReported = false;
    s.tilt = {0.0f, 0.0f};
}

bool Input::getKey(Key key) { return isRealKey(key) && state().held[indexOf(key)]; }
bool Input::getKeyDown(Key key) { return isRealKey(key) && state().pressed[indexOf(key)]; }
bool Input::getKeyUp(Key key) { return isRealKey(key) && state().released[indexOf(key)]; }

bool Input::anyKey() {
    const auto& held = state().held;
    return std::find(held.begin(), held.end(), true) != held.end();
}

bool Input::anyKeyDown() { return state().anyPressed; }

StickState Input::stick(std::string_view name) {
    for (const NamedStick& stick : state().sticks) {
        if (stick.name == name) return stick.state;
    }
    return {};
}

bool Input::gamepadConnected() { return state().gamepad; }

bool Input::accelerometerPresent() { return state().accelerometer; }

Vector2 Input::gamepadStick(GamepadStick stick) {
    const InputState& s = state();
    if (!s.gamepad) return {0.0f, 0.0f};
    const Vector2 raw = s.gamepadSticks[static_cast<size_t>(stick)];
    const float length = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // Besides ignoring a resting stick, this keeps a zero length out of the division below.
    if (length <= kGamepadDeadZone) return {0.0f, 0.0f};
    // Works on the length, so the direction is kept: raw (0.59, 0) gives 0.41 / 0.82 and reads
    // (0.5, 0). Axes are clamped singly, so a corner such as (1, 1) has length 1.41; the cap
    // brings it back to 1.
    const float scaled = std::min(1.0f, (length - kGamepadDeadZone) / (1.0f - kGamepadDeadZone));
    return raw * (scaled / length);
}

Vector2 Input::mousePosition() { return state().mouse; }
bool Input::mousePresent() { return state().mouseSeen; }
bool Input::getMouseButton(int button) { return isButton(button) && state().buttonHeld[buttonIndex(button)]; }
bool Input::getMouseButtonDown(int button) { return isButton(button) && state().buttonPressed[buttonIndex(button)]; }
bool Input::getMouseButtonUp(int button) { return isButton(button) && state().buttonReleased[buttonIndex(button)]; }
Vector2 Input::mouseScrollDelta() { return state().scroll; }

int Input::touchCount() {
    int count = 0;
    for (const TouchSlot& slot : state().touches) count += slot.used ? 1 : 0;
    return count;
}

// The index counts used slots, not array positions: with slots 0 and 2 in use, index 1 returns
// slot 2. An index out of range returns a default Touch, which reads Began, so callers should stay
// below touchCount().
Touch Input::getTouch(int index) {
    for (const TouchSlot& slot : state().touches) {
        if (!slot.used) continue;
        if (index-- == 0) return slot.touch;
    }
    return {};
}

}  // namespace platform
