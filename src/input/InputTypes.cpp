#include "input/InputTypes.h"

#include "input/DesctopInputsScript.h"
#include "input/SharedValues.h"
#include "input/UIInputData.h"
#include "input/VirtualStickInput.h"
#include "platform/Fields.h"

void registerInputTypes() {
    using namespace Aerolith;
    platform::TypeRegistry::add<Vector2Variable>();
    platform::TypeRegistry::add<BoolVariable>();
    platform::TypeRegistry::add<UIInputData>();
    platform::TypeRegistry::add<DesctopInputsScript>();
    platform::TypeRegistry::add<VirtualStickInput>();
}
