/*
 * Gathers the helicopter component types into a single function, so the program needs just one
 * call instead of one per class.
 */
#include "helicopter/HelicopterTypes.h"

#include "helicopter/ChangeCameras.h"
#include "helicopter/Follow.h"
#include "helicopter/HelicopterAudioScript.h"
#include "helicopter/HelicopterControllerScript.h"
#include "helicopter/HelicopterManagerScript.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "helicopter/SelectedVehicleLoaderScript.h"
#include "helicopter/TestRangeSpawner.h"
#include "platform/content/Fields.h"

// Each add call registers just the type it names, so a further component needs its own line here
// and its header included above, where the full class definition comes from.
void registerHelicopterTypes() {
    platform::TypeRegistry::add<HelicopterControllerScript>();
    platform::TypeRegistry::add<Aerolith::Helicopter::HelicopterManagerScript>();
    platform::TypeRegistry::add<TestRangeSpawner>();
    platform::TypeRegistry::add<SelectedVehicleLoaderScript>();
    platform::TypeRegistry::add<Aerolith::Helicopter::HelicopterVisualEffetsScript>();
    platform::TypeRegistry::add<Aerolith::Helicopter::HelicopterAudioScript>();
    platform::TypeRegistry::add<ChangeCameras>();
    platform::TypeRegistry::add<Follow>();
}
