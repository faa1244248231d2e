#include "services/ServicesTypes.h"

#include "platform/Fields.h"
#include "services/AdsSettings.h"
#include "services/Debuger.h"
#include "services/FPS.h"
#include "services/NativeController.h"
#include "services/PerformanceUtilScript.h"

void registerServicesTypes() {
    platform::TypeRegistry::add<AdsSettings>();
    platform::TypeRegistry::add<NativeController>();
    platform::TypeRegistry::add<PerformanceUtilScript>();
    platform::TypeRegistry::add<FPS>();
    platform::TypeRegistry::add<Debuger>();
}
