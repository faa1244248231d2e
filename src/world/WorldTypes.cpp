#include "world/WorldTypes.h"

#include "platform/TypeRegistry.h"
#include "world/ObjectLoader.h"
#include "world/ProceduralTerrain.h"
#include "world/ResourceLoaderScript.h"

void registerWorldTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<ObjectLoader>();
    TypeRegistry::add<ResourceLoaderScript>();
    TypeRegistry::add<ProceduralTerrain>();
}
