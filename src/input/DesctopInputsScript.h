#pragma once
// The keyboard pilot of desktop builds: arrow keys for the throttle stick (Up/Down climb and
// descend, Left/Right yaw), W/A/S/D for the cyclic stick. Writes the same four shared values the
// on-screen sticks write, whole deflections only.
//
// Where both exist, the keys write only while they are the input the player used last
// (UIInputData::useSource), so a keyboard nobody touches does not re-centre the sticks.
#include <memory>

#include "input/SharedValues.h"
#include "platform/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class UIInputData;

class DesctopInputsScript : public platform::Component {
public:
    // Set in the scene; one left empty is taken from UIInputData.
    std::shared_ptr<Vector2Variable> engine;
    std::shared_ptr<BoolVariable> engineActive;
    std::shared_ptr<Vector2Variable> joystick;
    std::shared_ptr<BoolVariable> joystickActive;

    static void reflect(platform::ClassBuilder<DesctopInputsScript>& b);

    void start() override;
    void update() override;

private:
    UIInputData* data_ = nullptr;
};

}  // namespace Aerolith
