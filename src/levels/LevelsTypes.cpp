/*
 * Adds the eight level component types to the type registry, each by its class; a new component of
 * this kind needs its own line here before content can name it.
 */
#include "levels/LevelsTypes.h"

#include "levels/CheckpointScript.h"
#include "levels/FinishPositionScript.h"
#include "levels/LevelLoaders.h"
#include "levels/TimerScript.h"
#include "platform/content/Fields.h"

void registerLevelsTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<LevelScript>();
    TypeRegistry::add<LevelLoader>();
    TypeRegistry::add<TrainingLevelLoader>();
    TypeRegistry::add<FreeAndTryModeLoader>();
    TypeRegistry::add<CheckpointScript>();
    TypeRegistry::add<CheckpointBornPositionScript>();
    TypeRegistry::add<FinishPositionScript>();
    TypeRegistry::add<TimerScript>();
}
