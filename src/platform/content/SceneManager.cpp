#include "platform/content/SceneManager.h"

#include <malloc.h>

#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/diagnostics/Log.h"

namespace platform {
namespace {

// A scene load parses and builds through megabytes of short-lived content trees; the allocator
// keeps the freed pages resident unless asked, and a flight would carry them all along. Asking
// takes well under a millisecond, once a load.
void giveBackLoadMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The game only asks for its own scenes: one that cannot be read or built leaves a button that
// leads nowhere, so it is a broken installation, reported once, that ends the run.
void sceneNotLoaded(std::string_view name, const ContentError& e) {
    reportBrokenInstallation("scene \"" + std::string(name) + "\" was not loaded: " + e.what() +
                             "; the installation is broken");
}

}  // namespace

SceneManager& SceneManager::self() { return Engine::current().scenes(); }

bool SceneManager::sceneExists(std::string_view name) {
    std::error_code error;
    return std::filesystem::exists(sceneFile(name), error);
}

const std::string& SceneManager::activeSceneName() { return self().activeName_; }

void SceneManager::setActivatedListener(ActivatedListener listener) { self().listener_ = std::move(listener); }

void SceneManager::loadScene(std::string_view name) {
    SceneManager& s = self();
    auto operation = std::make_shared<AsyncOperation>();
    Pending pending{std::string(name), operation, {}, std::nullopt};
    try {
        pending.ready = parseContentFile(sceneFile(name), std::string(name));
    } catch (const ContentError& e) {
        sceneNotLoaded(name, e);
        return;
    }
    operation->progress_ = 0.9f;
    s.pending_ = std::move(pending);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    SceneManager& s = self();
    auto operation = std::make_shared<AsyncOperation>();
    const std::string sceneName(name);
    std::function<ContentBundle()> job = [sceneName] { return parseContentBundle(sceneFile(sceneName), sceneName); };
    // A newer request replaces one that has not been taken in yet, as a second load would.
    s.pending_ = Pending{sceneName, operation, Engine::current().resources().loader().run(std::move(job)), std::nullopt};
    return operation;
}

void SceneManager::poll() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (!p.ready) {
        if (Engine::current().resources().waitsForBackgroundWork()) p.parsed.wait();
        if (!isReady(p.parsed)) {
            p.operation->progress_ = 0.45f;
            return;
        }
        try {
            ContentBundle bundle = p.parsed.get();
            Engine::current().resources().adopt(std::move(bundle.dependencies));
            p.ready = std::move(bundle.main);
        } catch (const ContentError& e) {
            p.operation->error_ = e.what();
            p.operation->progress_ = 1.0f;
            p.operation->done_ = true;
            sceneNotLoaded(p.name, e);
            pending_.reset();
            return;
        }
    }
    p.operation->progress_ = 0.9f;
    if (!p.operation->allowSceneActivation) return;
    {
        Pending taken = std::move(*pending_);
        pending_.reset();
        try {
            activate(*taken.ready, taken.name);
        } catch (const ContentError& e) {
            taken.operation->error_ = e.what();
            sceneNotLoaded(taken.name, e);
        }
        taken.operation->progress_ = 1.0f;
        taken.operation->done_ = true;
    }
    giveBackLoadMemory();
}

void SceneManager::activateNow(std::string_view name) {
    activate(parseContentFile(sceneFile(name), std::string(name)), std::string(name));
    giveBackLoadMemory();
}

void SceneManager::activate(const ContentFile& scene, const std::string& name) {
    World& world = Engine::current().world();
    world.unloadScenes();
    world.setActiveSceneId(nextSceneId_++);
    activeName_ = name;
    if (listener_) listener_(name);
    Log::info("scene \"" + name + "\" is active");
    buildObjects(scene, nullptr);
}

// The engine's accessor lives here, with the facility it makes.
SceneManager& Engine::scenes() {
    if (!scenes_) scenes_ = std::make_unique<SceneManager>();
    return static_cast<SceneManager&>(*scenes_);
}

}  // namespace platform
