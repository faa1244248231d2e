#pragma once
// The four shared values of helicopter flight: the cyclic stick (W/A/S/D) and the throttle stick
// (arrow keys), each a 2D deflection and a held flag. The on-screen sticks, the key reader or the
// gamepad write them; the helicopter reads them every frame.
//
// All three inputs can be present at once (a desktop with a mouse, keys and a gamepad). Of each
// pair only the input the player used last writes (Vector2Variable::claim), so a resting input
// never wipes the values of the moving one, and each pair has its own: the mouse on the cyclic
// stick and the arrow keys on the throttle fly together.
//
// Main thread only.
#include <memory>

#include "common/SingletonScriptableObject.h"
#include "platform/content/Resources.h"
#include "platform/content/SharedValues.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class UIInputData : public SingletonScriptableObject<UIInputData>, public platform::Asset {
public:
    // Set in the data asset by resource path.
    std::shared_ptr<platform::Vector2Variable> joysticAxisInput;        // x left(-)/right(+), y back(-)/forward(+)
    std::shared_ptr<platform::BoolVariable> joysticPressedInput;        // cyclic stick held
    std::shared_ptr<platform::Vector2Variable> engineJoystickInput;     // y descend(-)/climb(+), x yaw left(-)/right(+)
    std::shared_ptr<platform::BoolVariable> engineJoystickActiveInput;  // throttle stick held

    static void reflect(platform::ClassBuilder<UIInputData>& b);

    // Never null once instance() has returned.
    platform::Vector2Variable& getJoysticAxisInput() const { return *joysticAxisInput; }
    platform::BoolVariable& getJoysticPressedInput() const { return *joysticPressedInput; }
    platform::Vector2Variable& getEngineInput() const { return *engineJoystickInput; }
    platform::BoolVariable& getEnginePressedInput() const { return *engineJoystickActiveInput; }

protected:
    // A value the asset does not name gets a value of its own, so readers never meet a null one;
    // its writers and readers then no longer share it, which is logged.
    void onLoaded() override;
};

}  // namespace Aerolith
