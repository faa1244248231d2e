#pragma once
// Loading by resource path ("Data/Islands/Port", "Helicopters/Devezorad"): data assets and
// prefabs, cached while anything holds them. A missing or broken file logs an error naming the
// file and what is wrong, and the load yields nothing; the game tests for that and carries on.
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/BackgroundLoader.h"
#include "platform/content/Content.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Transform;

// A data asset: designer-set values loaded from content and never written by the game.
class Asset : public Object {
public:
    const std::string& name() const { return name_; }
    const std::string& resourcePath() const { return resourcePath_; }

private:
    friend std::shared_ptr<Asset> buildAsset(const ContentFile&);
    friend class Resources;
    std::string name_;
    std::string resourcePath_;
};

// A loaded object tree that instantiate() copies into the world.
class Prefab final : public Asset {
public:
    const ContentFile& content() const { return content_; }

private:
    friend class Resources;
    ContentFile content_;
};

GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

class Resources final : public EngineFacility {
public:
    void beginFrame() override { poll(); }
    Resources();
    ~Resources();

    static std::shared_ptr<Asset> load(std::string_view path);
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        auto asset = load(path);
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed) wrongType(path, typeid(T));
        return typed;
    }
    // Every asset of type T in the folder and its subfolders, in path order.
    template <class T>
    static std::vector<std::shared_ptr<T>> loadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& path : listFolder(folder)) {
            if (auto typed = std::dynamic_pointer_cast<T>(load(path))) out.push_back(std::move(typed));
        }
        return out;
    }
    static std::shared_ptr<ResourceRequest> loadAsync(std::string_view path);
    // Forgets cached assets that nothing else holds; prefabs are freed on the loader thread.
    static void unloadUnusedAssets();
    static std::vector<std::string> listFolder(std::string_view folder);

    // The headless driver waits for background work at the first poll after a request, so that
    // a run is the same every time; the windowed driver never waits.
    void setWaitForBackgroundWork(bool wait) { waitForBackgroundWork_ = wait; }
    bool waitsForBackgroundWork() const { return waitForBackgroundWork_; }
    BackgroundLoader& loader() { return loader_; }
    // Engine: takes in finished background loads.
    void poll();
    // Keeps files a background load has read, for the synchronous loads they feed.
    void adopt(std::vector<ContentFile> files);
    size_t cachedCount() const { return cache_.size(); }
    bool isCached(const std::string& path) const { return cache_.count(path) != 0; }

private:
    static Resources& self();
    static void wrongType(std::string_view path, const std::type_info& type);
    std::shared_ptr<Asset> finish(ContentFile content);
    std::shared_ptr<Asset> loadNow(const std::string& path);

    struct Pending {
        std::shared_ptr<ResourceRequest> request;
        std::string path;
        std::future<ContentBundle> parsed;
    };
    BackgroundLoader loader_;
    std::unordered_map<std::string, ContentFile> preparsed_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
    std::vector<Pending> pending_;
    std::vector<std::string> loading_;  // paths being built now, to refuse a file that includes itself
    bool waitForBackgroundWork_ = false;
};

}  // namespace platform
