#pragma once
// Copies one of the engine's virtual sticks ("cyclic", "throttle": what automation scripts and
// touch input set) into a pair of shared values, the way the in-flight display's joystick widget
// will once it exists. Writes only while sticks are the input the player used last
// (UIInputData::useSource); grabbing a stick makes them so.
#include <memory>
#include <string>

#include "input/SharedValues.h"
#include "platform/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class UIInputData;

class VirtualStickInput : public platform::Component {
public:
    // Set in the scene.
    std::string stick = "cyclic";
    std::shared_ptr<Vector2Variable> axis;  // deflection, each axis -1..1; (0, 0) when let go
    std::shared_ptr<BoolVariable> held;     // true while the stick is held

    static void reflect(platform::ClassBuilder<VirtualStickInput>& b);

    void start() override;
    void update() override;

private:
    UIInputData* data_ = nullptr;
    bool wasHeld_ = false;
};

}  // namespace Aerolith
