#pragma once
// The first flight teaches the controls. A player who has never flown lets go of Up as soon as
// the helicopter moves, before it is 3 m up and flying, and it settles back onto the pad; so
// until the first take-off a line on the display says what to hold, for the input in use (the
// keys, a gamepad or the on-screen sticks). Once the helicopter flies, a short line says how to
// steer, for steeringSeconds of game time; then the line goes. From the first take-off on, the
// preferences store keeps that the lesson was given (StoredKeys::controlsHintShown), so it comes
// once per install; a flight that ends before it ever flew gives it again.
//
// An aeroplane has controls of its own (yoke, throttle lever and the keys of PlaneControlsScript)
// and its own lesson, kept apart (StoredKeys::planeControlsHintShown): open the throttle and lift
// off, then how to steer; it counts as flying once it is 5 m above the lowest it stood. Which
// lesson comes is decided when the aircraft is there, so nothing shows before it is.
//
// The input in use is the one touched last: the keys, a gamepad stick, or an on-screen stick (or
// the aeroplane's yoke or lever) held with the mouse or a finger; before any of them it is the
// gamepad when one is connected.
//
// It sits on the line's own object (a Text on it or on `hintText`). Each change of the line is
// traced as "hint" with its text ("" once it is gone).
//
// Designer fields: hintText, steeringSeconds. Main thread only.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
class Joystick;
}  // namespace platform

namespace Aerolith {
class PlaneControlsScript;
}

namespace Aerolith::UI {

class FlightHintScript : public platform::Component {
public:
    enum class Device { Keyboard, Gamepad, Sticks };

    platform::Ref<platform::Text> hintText;
    float steeringSeconds = 8.0f;

    enum class Craft { Unknown, Helicopter, Aeroplane };

    // The lines, by device: what takes off, and what steers.
    static std::string_view takeoffLine(Device device);
    static std::string_view steeringLine(Device device);
    static std::string_view planeTakeoffLine(Device device);
    static std::string_view planeSteeringLine(Device device);

    void start() override;
    void update() override;

    static void reflect(platform::ClassBuilder<FlightHintScript>& b);

private:
    enum class Phase { Takeoff, Steering, Done };
    void noticeDevice();
    Craft craft() const;
    bool flying();
    void write(std::string_view line);
    void finish();

    Phase phase_ = Phase::Done;
    Device device_ = Device::Keyboard;
    float steeringUntil_ = 0.0f;
    std::string_view shown_;
    std::vector<platform::Joystick*> sticks_;
    std::vector<Aerolith::PlaneControlsScript*> planeControls_;
    Craft craft_ = Craft::Unknown;
    float lowestHeight_ = 0.0f;  // of the aeroplane, while it has not flown
};

}  // namespace Aerolith::UI
