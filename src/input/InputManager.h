#pragma once
// The fixed-wing pilot's controls: one record for the whole program, written by the on-screen
// yoke and throttle stick, the keys, the gamepad or the device's tilt, and read by the aeroplane's
// flight model and its moving parts.
//
// The record outlives scenes; the scene's InputManager puts it back to rest when it starts and
// clears the one-frame values (brake, reverse, the yoke and stick touches, the clicked button)
// at the top of every frame, so every writer runs after it within the frame and every reader
// sees what this frame wrote. The clicked button is then the one touched since the last frame
// (any Button reports its press), so it reads as that name for exactly one frame. In tilt mode
// (GYROSCOPE) it writes roll and pitch from the device's attitude; in UI mode the yoke writes them.
//
// The tilt is the device's attitude where it has an accelerometer (the window reads it once the
// gyroscope is on), or the desktop's stand-in for it (DesktopTilt) where it has none.
//
// Main thread only.
#include <string>

#include "input/DesktopTilt.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class InputManager : public platform::Component {
public:
    // The control record.
    static inline float roll = 0.0f;    // bank, -1..1
    static inline float pitch = 0.0f;   // -1..1
    static inline float rudder = 0.0f;  // eased toward newRudder every frame
    static inline float lift = 0.0f;    // throttle
    static inline float flaps = 0.0f;   // -1 while the flaps are out
    static inline bool landingGear = true;
    static inline bool groundBrake = false;  // one frame
    static inline float reverse = 0.0f;      // 1 while reverse thrust is commanded; one frame
    static inline std::string clickedButton;  // one frame
    static inline platform::Vector2 yokeJoystickPosition{0.0f, 0.0f};
    static inline bool yokeJoystickPressed = false;  // one frame
    static inline bool yokeJoystickHolded = false;   // one frame
    static inline float throttleStickYPosition = 0.0f;
    static inline bool isThrottleStickPressed = false;  // one frame

    static constexpr float gyroMaxRoll = 90.0f;   // degrees
    static constexpr float gyroMaxPitch = 70.0f;  // degrees
    // Tilt smaller than these is no tilt: a hand never holds a device quite still.
    static constexpr float gyroRollDeadBand = 7.0f;   // degrees
    static constexpr float gyroPitchDeadBand = 10.0f;  // degrees

    // The rudder target of this frame; a writer sets it after this component's update.
    float newRudder = 0.0f;

    static void reflect(platform::ClassBuilder<InputManager>& b);

    void start() override;
    void update() override;

    // Puts the record back as a program starts: controls centred, throttle closed, gear down.
    static void resetControls();

    // The record's roll and pitch (x, y) for a device rolled and pitched by these degrees: no
    // tilt inside the dead bands, the whole angle beyond them, full at half the largest angle.
    static platform::Vector2 tiltControls(float rollDegrees, float pitchDegrees);

private:
    // The device's roll and pitch in degrees this frame.
    platform::Vector2 deviceAttitude();

    DesktopTilt desktopTilt_;
};

}  // namespace Aerolith
