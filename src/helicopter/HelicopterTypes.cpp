#include "helicopter/HelicopterTypes.h"

#include "helicopter/HelicopterControllerScript.h"
#include "helicopter/HelicopterManagerScript.h"
#include "helicopter/TestRangeSpawner.h"
#include "platform/Fields.h"

void registerHelicopterTypes() {
    platform::TypeRegistry::add<HelicopterControllerScript>();
    platform::TypeRegistry::add<Aerolith::Helicopter::HelicopterManagerScript>();
    platform::TypeRegistry::add<TestRangeSpawner>();
}
