/*
 * Adds the progress assets and scripts to the platform's TypeRegistry in one call, from
 * PlayerModel to PerformanceUtilScript.
 */
#include "progress/ProgressTypes.h"

#include "platform/content/Fields.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/HelicopterColorData.h"
#include "progress/HelicopterCustomizeBeseData.h"
#include "progress/HelicopterDataScript.h"
#include "progress/HelicopterStickerData.h"
#include "progress/IslandData.h"
#include "progress/IslandLoaderScript.h"
#include "progress/PerformanceUtilScript.h"
#include "progress/PlayerModel.h"

// Holds no state of its own; a progress type that content refers to by name needs its own line
// here.
void registerProgressTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<PlayerModel>();
    // GameSettings is the one entry that needs its namespace spelled out.
    TypeRegistry::add<Aerolith::GameSettings>();
    TypeRegistry::add<GameplayData>();
    TypeRegistry::add<HelicopterDataScript>();
    TypeRegistry::add<HelicopterCustomizeBeseData>();
    TypeRegistry::add<HelicopterColorData>();
    TypeRegistry::add<HelicopterStickerData>();
    TypeRegistry::add<IslandData>();
    TypeRegistry::add<IslandLoaderScript>();
    TypeRegistry::add<PerformanceUtilScript>();
}
