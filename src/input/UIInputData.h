#pragma once
// The four shared values of helicopter flight: the cyclic stick (W/A/S/D) and the throttle stick
// (arrow keys), each a 2D deflection and a held flag. The on-screen sticks or the key reader
// write them; the helicopter reads them every frame.
//
// Keys and sticks could both be present (a desktop with a touch screen, an automation run that
// sets sticks). Only the source the player used last writes, so a resting source does not wipe
// the values of the moving one every frame; see useSource().
//
// Main thread only.
#include <memory>

#include "input/SharedValues.h"
#include "platform/Resources.h"
#include "progress/SingletonScriptableObject.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

enum class InputSource { None, Keys, Sticks };

class UIInputData : public SingletonScriptableObject<UIInputData>, public platform::Asset {
public:
    // Set in the data asset by resource path.
    std::shared_ptr<Vector2Variable> joysticAxisInput;        // x left(-)/right(+), y back(-)/forward(+)
    std::shared_ptr<BoolVariable> joysticPressedInput;        // cyclic stick held
    std::shared_ptr<Vector2Variable> engineJoystickInput;     // y descend(-)/climb(+), x yaw left(-)/right(+)
    std::shared_ptr<BoolVariable> engineJoystickActiveInput;  // throttle stick held

    static void reflect(platform::ClassBuilder<UIInputData>& b);

    // Never null once instance() has returned.
    Vector2Variable& getJoysticAxisInput() const { return *joysticAxisInput; }
    BoolVariable& getJoysticPressedInput() const { return *joysticPressedInput; }
    Vector2Variable& getEngineInput() const { return *engineJoystickInput; }
    BoolVariable& getEnginePressedInput() const { return *engineJoystickActiveInput; }

    // A writer calls useSource when the player starts using it (a key goes down, a stick is
    // grabbed) and writes only while isSource says it is the one in use.
    void useSource(InputSource source) { source_ = source; }
    bool isSource(InputSource source) const { return source_ == source; }
    InputSource source() const { return source_; }

    void resetData() override { source_ = InputSource::None; }

protected:
    // A value the asset does not name gets a value of its own, so readers never meet a null one;
    // its writers and readers then no longer share it, which is logged.
    void onLoaded() override;

private:
    InputSource source_ = InputSource::None;
};

}  // namespace Aerolith
