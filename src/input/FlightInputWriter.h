#pragma once
// The base of the inputs that write the four shared values of helicopter flight in whole: the
// key reader and the gamepad. Each pair (a 2D value and its held flag) is written only while
// this writer holds its claim (Vector2Variable::claim), so the input the player used last is
// the one that writes. A writer that goes away (its scene ends, it is switched off) lets go of
// the pairs it holds, so that no key held at that moment steers the next helicopter.
#include <memory>

#include "platform/content/SharedValues.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class FlightInputWriter : public platform::Component {
public:
    // Set in the scene; one left empty is taken from UIInputData.
    std::shared_ptr<platform::Vector2Variable> engine;  // throttle stick: y climb/descend, x yaw
    std::shared_ptr<platform::BoolVariable> engineActive;
    std::shared_ptr<platform::Vector2Variable> joystick;  // cyclic stick: y forward/back, x right/left
    std::shared_ptr<platform::BoolVariable> joystickActive;

    static void reflect(platform::ClassBuilder<FlightInputWriter>& b);

    void start() override;
    void onDisable() override;
};

}  // namespace Aerolith
