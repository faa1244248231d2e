/*
 * Loads the next scene in the background and holds it until the animation lets it in. The two
 * operations meet through asyncLoad and enableRequested_, so they may arrive in either order.
 */
#include "game/IntroLoader.h"

#include "platform/content/Fields.h"
#include "platform/content/SceneManager.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void IntroLoader::reflect(platform::ClassBuilder<IntroLoader>& b) {
    b.field("sceneToLoad", &IntroLoader::sceneToLoad);
    b.field("loaderHolder", &IntroLoader::loaderHolder);
    b.field("loaderIcon", &IntroLoader::loaderIcon);
    b.field("speed", &IntroLoader::speed);
    b.operation("LoadSceneAfterAnimation", &IntroLoader::LoadSceneAfterAnimation);
    b.operation("EnableScene", &IntroLoader::EnableScene);
}

void IntroLoader::awake() {
    if (platform::GameObject* holder = loaderHolder.get()) holder->setActive(false);
}

void IntroLoader::update() {
    if (platform::GameObject* icon = loaderIcon.get()) {
        // Scaled by frame time, so the spin does not depend on the frame rate: speed 90 over a
        // 0.02 s frame turns the icon by -1.8 degrees.
        icon->transform().rotate({0.0f, 0.0f, -speed * platform::Time::deltaTime()});
    }
}

void IntroLoader::LoadSceneAfterAnimation() { startRoutine(LoadSceneAsync(sceneToLoad)); }

void IntroLoader::EnableScene() {
    if (platform::GameObject* holder = loaderHolder.get()) holder->setActive(true);
    // Remembered because there may be no load yet to release.
    enableRequested_ = true;
    if (asyncLoad) asyncLoad->allowSceneActivation = true;
}

platform::Routine IntroLoader::LoadSceneAsync(std::string scene) {
    asyncLoad = platform::SceneManager::loadSceneAsync(scene);
    // Takes up a request made before the load existed; otherwise activation stays held until
    // EnableScene sets it.
    asyncLoad->allowSceneActivation = enableRequested_;
    while (!asyncLoad->isDone()) co_await platform::nextFrame();
}
