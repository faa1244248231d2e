/*
 * Fills the platform's type registry with one entry for each services class included here; a
 * further class needs its own line.
 */
#include "services/ServicesTypes.h"

#include "platform/content/Fields.h"
#include "services/AdsSettings.h"
#include "services/Debuger.h"
#include "services/FPS.h"
#include "services/NativeController.h"

void registerServicesTypes() {
    platform::TypeRegistry::add<AdsSettings>();
    platform::TypeRegistry::add<NativeController>();
    platform::TypeRegistry::add<FPS>();
    platform::TypeRegistry::add<Debuger>();
}
