#include "game/SceneLoaderScript.h"

#include <string>

#include "platform/content/SceneManager.h"

namespace Aerolith {

void SceneLoaderScript::loadScene(Scenes scene) {
    async = platform::SceneManager::loadSceneAsync(platform::enumName(scene));
}

void SceneLoaderScript::loadScene() { async = platform::SceneManager::loadSceneAsync(worldSceneName); }

void SceneLoaderScript::restartScene() {
    // Copied first: the name belongs to the scene manager, which the new load may change.
    const std::string active = platform::SceneManager::activeSceneName();
    async = platform::SceneManager::loadSceneAsync(active);
}

}  // namespace Aerolith
