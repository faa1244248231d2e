#pragma once
// The loaders that switch on the scenery of the level being flown. Each acts once, when it is
// created, so the level's objects wake with the rest of the scene:
//   LevelLoader           Mission mode: the LevelScript at the mission's id among its children
//   TrainingLevelLoader   Training mode: the current group's container, and in it the level's object
//   FreeAndTryModeLoader  every mode: the start position of free flight
// A level id outside the loader's objects, or no current level at all (a training flight with
// no group chosen), switches nothing on: the flight goes on over the bare islands.
//
// Main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
}  // namespace platform

// Marks the root of one mission's scenery.
class LevelScript : public platform::Component {
public:
    static void reflect(platform::ClassBuilder<LevelScript>& b);
};

class LevelLoader : public platform::Component {
public:
    // Filled when the loader wakes: the LevelScripts below it, inactive ones included, in
    // hierarchy order.
    std::vector<platform::Ref<LevelScript>> levels;

    void awake() override;
    static void reflect(platform::ClassBuilder<LevelLoader>& b);
};

class TrainingLevelLoader : public platform::Component {
public:
    platform::Ref<platform::GameObject> takeoffLevelContainer;
    platform::Ref<platform::GameObject> flightLevelContainer;
    platform::Ref<platform::GameObject> landingLevelContainer;
    // One object per level of the group, by the level's id.
    std::vector<platform::Ref<platform::GameObject>> takeoffLevels;
    std::vector<platform::Ref<platform::GameObject>> flightLevels;
    std::vector<platform::Ref<platform::GameObject>> landingLevels;

    void awake() override;
    void activateLevel(const std::vector<platform::Ref<platform::GameObject>>& levelContainer, int id);
    static void reflect(platform::ClassBuilder<TrainingLevelLoader>& b);
};

class FreeAndTryModeLoader : public platform::Component {
public:
    platform::Ref<platform::GameObject> defaultFreeModeStartPosition;

    void awake() override;
    static void reflect(platform::ClassBuilder<FreeAndTryModeLoader>& b);
};
