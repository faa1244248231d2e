/*
 * Registers the three concrete radar components; their base has a pure virtual DrawNav and cannot
 * be instantiated.
 */
#include "radar/RadarTypes.h"

#include "platform/content/Fields.h"
#include "radar/RadarSystem.h"

void registerRadarTypes() {
    platform::TypeRegistry::add<Aerolith::FreeModeRadarSystem>();
    platform::TypeRegistry::add<Aerolith::LevelModeRadarSystem>();
    platform::TypeRegistry::add<Aerolith::RadarLoaderScript>();
}
