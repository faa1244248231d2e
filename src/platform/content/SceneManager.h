#pragma once
// Scenes by name ("Intro", "OrlenMenu", "World New"): a load replaces every object of the old
// scene except those kept across loads. Loads take effect at the start of a frame.
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/Content.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Engine.h"

namespace platform {

class SceneManager final : public EngineFacility {
public:
    void beginFrame() override { poll(); }
    // Loads on the next frame; the file is read now. A broken or missing scene is a broken
    // installation (reportBrokenInstallation): the current scene stays until the run ends.
    static void loadScene(std::string_view name);
    // Reads the scene in the background; it becomes active on the first frame after it is read
    // and allowSceneActivation is true.
    static std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    static const std::string& activeSceneName();
    static bool sceneExists(std::string_view name);

    using ActivatedListener = std::function<void(const std::string& sceneName)>;
    static void setActivatedListener(ActivatedListener listener);

    // Engine: activates a finished load.
    void poll();
    // Activates a scene at once (start-up, tests). Throws ContentError for a broken file.
    void activateNow(std::string_view name);

private:
    static SceneManager& self();
    void activate(const ContentFile& scene, const std::string& name);

    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        std::future<ContentBundle> parsed;
        std::optional<ContentFile> ready;
    };
    std::optional<Pending> pending_;
    std::string activeName_;
    ActivatedListener listener_;
    int nextSceneId_ = 1;
};

}  // namespace platform
