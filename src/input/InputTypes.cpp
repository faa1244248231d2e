/*
 * Adds the input types to the platform's TypeRegistry, one call per type, all from a single free
 * function. The two plane-control components among them each supply a static reflect that ties
 * field names to members.
 */
#include "input/InputTypes.h"

#include "input/DesctopInputsScript.h"
#include "input/GamepadInputScript.h"
#include "input/InputManager.h"
#include "input/PlaneControlsScript.h"
#include "input/PlaneControlsSwitch.h"
#include "input/ThrottleStickScript.h"
#include "input/YokeJoystickScript.h"
#include "input/UIInputData.h"
#include "platform/content/Fields.h"

void registerInputTypes() {
    using namespace Aerolith;
    platform::TypeRegistry::add<UIInputData>();
    platform::TypeRegistry::add<DesctopInputsScript>();
    platform::TypeRegistry::add<GamepadInputScript>();
    platform::TypeRegistry::add<InputManager>();
    platform::TypeRegistry::add<YokeJoystickScript>();
    platform::TypeRegistry::add<ThrottleStickScript>();
    platform::TypeRegistry::add<PlaneControlsScript>();
    platform::TypeRegistry::add<PlaneControlsSwitch>();
}
