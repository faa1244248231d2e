#pragma once
// Scene changes of the game. Every load runs in the background and replaces all loaded scenes;
// the most recent one is kept in `async`, where the loading page reads its progress.
#include <memory>

#include "common/SharedTypes.h"
#include "platform/core/AsyncOperation.h"

namespace Aerolith {

class SceneLoaderScript {
public:
    // The world scene of the game's flows, loaded by loadScene().
    static constexpr const char* worldSceneName = "World New";

    // Outlives its scene; replaced by the next load.
    static inline std::shared_ptr<platform::AsyncOperation> async;

    // The scene named after the value ("OrlenMenu", "World_New", ...).
    static void loadScene(Scenes scene);
    // The world scene "World New".
    static void loadScene();
    // The active scene again, under its own name.
    static void restartScene();
};

}  // namespace Aerolith
