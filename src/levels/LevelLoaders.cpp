/*
 * Picks the scenery objects to switch on as the scene wakes. The mission and training loaders
 * first compare GameManager's mode with their own, then use the current level's id as an index
 * into their list, logging a warning when it is out of range. The free flight loader just
 * activates its one object. What gets shown for a level is also recorded in the trace.
 */
#include "levels/LevelLoaders.h"

#include <string>

#include "game/GameManager.h"
#include "missions/TrainingLevels.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"

namespace {

// Passes over a reference that is unset or whose object is gone, so a scene may leave containers
// out.
void setActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.get()) o->setActive(active);
}

void reportLevelShown(const platform::GameObject& object) {
    platform::Trace::record("level", {{"event", "loaded"}, {"object", object.name()}});
}

}  // namespace

void LevelScript::reflect(platform::ClassBuilder<LevelScript>&) {}

void LevelLoader::awake() {
    GameManager& manager = GameManager::instance();
    // In other modes the list is left as it was and no child is touched.
    if (manager.gameMode != GameMode::Mission) return;
    levels.clear();
    std::vector<LevelScript*> found;
    // Inactive children must be included, since the scenery to be switched on may still be off.
    gameObject().getComponentsInChildren(found, true);
    for (LevelScript* level : found) levels.emplace_back(level);
    const auto level = manager.getCurrentLevel();
    if (!level) return;
    // The id is a position among the children, so reordering them changes which scenery a mission
    // gets. With 5 missions laid out, ids 0 to 4 are valid and 5 only logs the warning.
    if (level->id < 0 || level->id >= static_cast<int>(levels.size())) {
        platform::Log::warning("LevelLoader: no scenery for mission " + std::to_string(level->id) + " (\"" + level->name +
                               "\"); " + std::to_string(levels.size()) + " missions are laid out");
        return;
    }
    if (LevelScript* shown = levels[static_cast<size_t>(level->id)].get()) {
        shown->gameObject().setActive(true);
        reportLevelShown(shown->gameObject());
    }
}

// `levels` is gathered when the loader wakes, never designed.
void LevelLoader::reflect(platform::ClassBuilder<LevelLoader>&) {}

void TrainingLevelLoader::awake() {
    GameManager& manager = GameManager::instance();
    if (manager.gameMode != GameMode::Training) return;
    // Switching the containers off comes before the level is looked up, so that the early return
    // below leaves no group showing.
    setActive(takeoffLevelContainer, false);
    setActive(flightLevelContainer, false);
    setActive(landingLevelContainer, false);
    const auto level = manager.getCurrentLevel();
    if (!level) return;
    const std::string& group = TrainingLevels::instance().getGroup();
    const struct {
        // The entries refer to this loader's own members, so the table copies no lists and is only
        // good within this call.
        const char* name;
        const platform::Ref<platform::GameObject>& container;
        const std::vector<platform::Ref<platform::GameObject>>& levels;
    } groups[] = {{"TAKEOFF", takeoffLevelContainer, takeoffLevels},
                  {"FLIGHT", flightLevelContainer, flightLevels},
                  {"LANDING", landingLevelContainer, landingLevels}};
    for (const auto& g : groups) {
        // This compares the text of the names, exactly and with case. A group that matches none of
        // the three leaves every container off.
        const bool current = group == g.name;
        setActive(g.container, current);
        if (current) activateLevel(g.levels, level->id);
    }
}

// Switches on one object and leaves its neighbours as they are, so the other levels of the group
// have to be inactive in the scene already.
void TrainingLevelLoader::activateLevel(const std::vector<platform::Ref<platform::GameObject>>& levelContainer, int id) {
    if (id < 0 || id >= static_cast<int>(levelContainer.size())) {
        platform::Log::warning("TrainingLevelLoader: no scenery for training level " + std::to_string(id) + " of " +
                               TrainingLevels::instance().getGroup());
        return;
    }
    if (platform::GameObject* object = levelContainer[static_cast<size_t>(id)].get()) {
        object->setActive(true);
        reportLevelShown(*object);
    }
}

void TrainingLevelLoader::reflect(platform::ClassBuilder<TrainingLevelLoader>& b) {
    b.field("takeoffLevelContainer", &TrainingLevelLoader::takeoffLevelContainer);
    b.field("flightLevelContainer", &TrainingLevelLoader::flightLevelContainer);
    b.field("landingLevelContainer", &TrainingLevelLoader::landingLevelContainer);
    b.field("takeoffLevels", &TrainingLevelLoader::takeoffLevels);
    b.field("flightLevels", &TrainingLevelLoader::flightLevels);
    b.field("landingLevels", &TrainingLevelLoader::landingLevels);
}

// Tests no mode, unlike the other two loaders; an unset start position is simply passed over.
void FreeAndTryModeLoader::awake() { setActive(defaultFreeModeStartPosition, true); }

void FreeAndTryModeLoader::reflect(platform::ClassBuilder<FreeAndTryModeLoader>& b) {
    b.field("defaultFreeModeStartPosition", &FreeAndTryModeLoader::defaultFreeModeStartPosition);
}
