#pragma once
// The gamepad pilot: the left thumb stick is the cyclic stick, the right one the throttle stick
// (pushed away climbs, sideways yaws), both with the dead zone Input applies. Writes the four
// shared values of helicopter flight like the on-screen sticks, a stick counting as held while it
// is out of its dead zone.
//
// Each stick writes its pair only while the gamepad is the input used last on it: the stick left
// its dead zone, or is out of it while the pair's other input rests. A pad lying on the desk
// therefore never re-centres what the keys or the on-screen sticks are doing.
#include "input/FlightInputWriter.h"
#include "platform/core/Math.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class GamepadInputScript : public FlightInputWriter {
public:
    static void reflect(platform::ClassBuilder<GamepadInputScript>& b);

    void update() override;

private:
    void drive(platform::Vector2Variable& axis, platform::BoolVariable& held, platform::Vector2 stick, bool& wasInUse);

    bool cyclicWasInUse_ = false;
    bool throttleWasInUse_ = false;
};

}  // namespace Aerolith
