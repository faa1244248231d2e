#pragma once
// What the player is pressing, as the game reads it during a frame. The driver writes it between
// frames (from SDL events, or from an automation script); components only read it.
//
// Keys: getKey is true while a key is held; getKeyDown / getKeyUp are true during the one frame
// after it went down / up (a press and release between the same two frames shows both edges).
// The driver calls endFrame() after every frame to clear the edges.
//
// Virtual sticks by name ("cyclic", "throttle"): automation scripts and tests write them, the
// on-screen joysticks of the same name follow them. A stick has a deflection in -1..1 on each
// axis and a "held" flag that says whether the script is on it.
//
// Gamepad: the two thumb sticks of the game controllers plugged in, as the window reads them
// (each axis -1..1, x right, y pushed away from the player). Reading applies a dead zone: within
// kGamepadDeadZone of the centre a stick reads (0, 0), and beyond it the reading is rescaled so
// that the edge is still a full deflection, so a worn stick lying still reads still.
//
// Pointer: the mouse position is in window pixels with the origin at the bottom left (y up), the
// frame the retained UI's layout uses; buttons 0 (left), 1 (right), 2 (middle)
// have the same held / down / up reading as keys. Touches are fingers on a touch screen, in the
// same pixels; a touch reads Began on its first frame and Ended on the frame after it lifted.
//
// Main thread only. Reading and writing allocate nothing, except the first write of a stick name
// that has never been written.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class Key : uint8_t {
    None,
    Up, Down, Left, Right,
    Escape, Space, Return,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "Up", "Escape", "Return", "W", "7", "F11"; letters and names in any case. Key::None when the
// name is unknown.
Key keyFromName(std::string_view name);
// The name keyFromName reads back ("Space", "A", "0", "F1"); empty for None and Count.
std::string_view keyName(Key key);

// Which way the screen is turned on the device, as the display reports it: Portrait is the
// device's natural upright hold, Landscape its right edge up, LandscapeFlipped its left edge up.
enum class DisplayOrientation : uint8_t { Portrait, Landscape, LandscapeFlipped, PortraitFlipped };

// The attitude read from an accelerometer at rest (m/s^2 along the device's own axes: x to its
// right, y to its top, z out of the screen, pointing away from the ground as a resting device
// reports it), seen on a screen turned `orientation`: x is the roll in degrees (the screen's right
// edge up is positive), y the screen's recline from upright (0 standing, 90 lying face up,
// beyond 90 face down). (0, 0) for a reading without direction.
Vector2 attitudeFromGravity(Vector3 acceleration, DisplayOrientation orientation);

struct StickState {
    Vector2 value{0.0f, 0.0f};
    bool held = false;
};

enum class GamepadStick : uint8_t { Left, Right };
// The face buttons by where they sit, whatever the pad prints on them.
enum class GamepadButton : uint8_t { South, East, West, North, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int64_t fingerId = 0;
    Vector2 position{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMouseButtons = 3;
    static constexpr int kMaxTouches = 10;
    static constexpr float kGamepadDeadZone = 0.18f;

    // Written by the drivers.
    static void setKey(Key key, bool down);
    // Each axis is clamped to -1..1; a non-finite axis reads as 0.
    static void setStick(std::string_view name, Vector2 value, bool held);
    static void setMousePosition(Vector2 pixels);
    static void setMouseButton(int button, bool down);
    static void addMouseScroll(Vector2 delta);
    // A finger down or moving (down = true) or lifted; fingers beyond kMaxTouches are ignored.
    static void setTouch(int64_t fingerId, Vector2 pixels, bool down);
    static void setGamepadConnected(bool connected);
    // Whether the device can sense its tilt (an accelerometer); the window says so when it opens.
    static void setAccelerometerPresent(bool present);
    // Each axis is clamped to -1..1; a non-finite axis reads as 0.
    static void setGamepadStick(GamepadStick stick, Vector2 raw);
    static void setGamepadButton(GamepadButton button, bool down);
    // Roll and pitch in degrees (x roll, y pitch), from the accelerometer or a script; a
    // non-finite angle reads as 0. From the first write on, the device counts as reporting tilt.
    static void setDeviceTilt(Vector2 rollPitch);
    // Clears this frame's key, button and scroll edges and drops ended touches; called by the
    // driver after each frame.
    static void endFrame();
    // Releases every key, stick and gamepad stick without edges, switches the gyroscope off and
    // forgets the tilt: a fresh start for a new run or a test. Whether a gamepad is connected and
    // whether there is an accelerometer stay as they are.
    static void reset();

    // Read by the game.
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    static bool anyKey();
    static bool anyKeyDown();
    // A stick nobody has written reads as centred and not held.
    static StickState stick(std::string_view name);

    static bool gamepadConnected();
    static bool accelerometerPresent();  // false unless the window found one
    // Asked for by the game when it steers by tilt; the window reads the accelerometer from then
    // on. Stays on until reset().
    static void enableGyroscope();
    static bool gyroscopeEnabled();
    // True once an accelerometer or a script has written the tilt since the last reset().
    static bool deviceTiltReported();
    static Vector2 deviceTilt();
    // With the dead zone applied; (0, 0) when no gamepad is connected.
    static Vector2 gamepadStick(GamepadStick stick);
    // Went down this frame; false while no pad is connected.
    static bool getGamepadButtonDown(GamepadButton button);
    // Held; false while no pad is connected.
    static bool getGamepadButton(GamepadButton button);

    static Vector2 mousePosition();
    static bool mousePresent();  // false until the pointer has been seen over the window
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();
    static int touchCount();
    static Touch getTouch(int index);
};

}  // namespace platform
