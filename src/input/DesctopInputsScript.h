#pragma once
// The keyboard pilot of desktop builds: arrow keys for the throttle stick (Up/Down climb and
// descend, Left/Right yaw), W/A/S/D for the cyclic stick. Writes the same four shared values the
// on-screen sticks write, whole deflections only.
//
// The arrows and W/A/S/D each write their pair only while the keys are the input used last on
// it: a key of the group went down, or one is held while the pair's other input rests. So a
// keyboard nobody touches does not re-centre the sticks, and the mouse on the cyclic stick flies
// with the arrow keys on the throttle.
//
// C (and the pad's lower face button) takes or lets go of cargo through `helicopter`, the cargo
// hook of the flown helicopter, which registers itself while its holder is shown.
#include "input/FlightInputWriter.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

// The helicopter's cargo hook as the controls see it; the hook lives above this room.
class CargoControl {
public:
    virtual void TakeCargo() = 0;

protected:
    ~CargoControl() = default;
};

// The key and the pad button that take and let go of cargo.
constexpr platform::Key kCargoKey = platform::Key::C;
constexpr platform::GamepadButton kCargoButton = platform::GamepadButton::South;

class DesctopInputsScript : public FlightInputWriter {
public:
    platform::Ref<platform::Component> helicopter;  // a CargoControl; empty without a hook

    static void reflect(platform::ClassBuilder<DesctopInputsScript>& b);

    void TakeCargo();
    void update() override;
};

}  // namespace Aerolith
