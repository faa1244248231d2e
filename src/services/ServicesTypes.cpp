#include "services/ServicesTypes.h"

#include "platform/Fields.h"
#include "services/AdsSettings.h"
#include "services/NativeController.h"

void registerServicesTypes() {
    platform::TypeRegistry::add<AdsSettings>();
    platform::TypeRegistry::add<NativeController>();
}
