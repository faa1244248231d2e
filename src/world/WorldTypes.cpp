/*
 * Adds the world's classes to the type registry in a single call, from loaders and terrain to sun,
 * sky and traffic.
 */
#include "world/WorldTypes.h"

#include "platform/content/TypeRegistry.h"
#include "world/DaySkyScript.h"
#include "world/DayTimeScript.h"
#include "world/FarScenery.h"
#include "world/ObjectLoader.h"
#include "world/ProceduralTerrain.h"
#include "world/ResourceLoaderScript.h"
#include "world/SceneryBatch.h"
#include "world/SunLightScript.h"
#include "world/Traffic.h"

void registerWorldTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<ObjectLoader>();
    TypeRegistry::add<FarScenery>();
    TypeRegistry::add<ResourceLoaderScript>();
    TypeRegistry::add<ProceduralTerrain>();
    TypeRegistry::add<SceneryBatch>();
    TypeRegistry::add<SunLightScript>();
    TypeRegistry::add<DaySkyScript>();
    TypeRegistry::add<DayTimeScript>();
    // WaypointFollower itself is not listed: its pure virtual methods make it abstract, so only
    // the concrete followers can be created.
    TypeRegistry::add<PlaneTakoff>();
    TypeRegistry::add<Takeoff>();
    TypeRegistry::add<ShipTakoff>();
    TypeRegistry::add<ShipMovement>();
}
