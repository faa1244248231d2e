/*
 * Turns resource paths into shared assets held in one cache per engine. Synchronous loads parse on
 * the calling thread, while asynchronous ones parse through the loader and wait in a pending list
 * until poll() takes them in. Both end in finish(), which loads what a file refers to, builds the
 * asset and caches it. Files parsed ahead of need sit in a second map that loadNow() drains before
 * it reads from disk. A ContentError travels up through the nested loads to load() or poll(),
 * which log it and leave the caller without an asset.
 */
#include "platform/content/Resources.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/diagnostics/Log.h"

namespace platform {

Resources::Resources() = default;
Resources::~Resources() = default;

Resources& Resources::self() { return Engine::current().resources(); }

// Called by the typed load() when the asset exists but the cast to the wanted type fails; that
// caller then gets null, while the asset stays cached under its real type.
void Resources::wrongType(std::string_view path, const std::type_info& type) {
    std::string message = "\"";
    message += path;
    message += "\" is not a ";
    message += simpleClassName(type);
    Log::error(message);
}

std::shared_ptr<Asset> Resources::finish(ContentFile content) {
    // A copy, because content is moved into the prefab below while path is still needed as the
    // cache key.
    const std::string path = content.resourcePath;
    // loading_ is the chain of files being built, outermost first. If A names B and B names A, the
    // chain is A, B when B's dependency A is found in it, and the load is refused instead of
    // recursing without end.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end())
        throw ContentError(content.file, "", "the file refers to itself through \"" + path + "\"");
    loading_.push_back(path);
    // Pops the path on return and on throw alike. A path left behind by a failed build would make
    // the next load of it look like a cycle.
    struct Done {
        std::vector<std::string>& loading;
        ~Done() { loading.pop_back(); }
    } done{loading_};

    // What the file refers to first, so that building it finds everything cached.
    for (const std::string& dependency : content.dependencies) {
        if (std::find(loading_.begin(), loading_.end(), dependency) != loading_.end())
            throw ContentError(content.file, "", "the file refers to itself through \"" + dependency + "\"");
        // A dependency that fails throws through here and abandons this file too; dependencies
        // already finished stay cached.
        if (!cache_.count(dependency)) loadNow(dependency);
    }
    std::shared_ptr<Asset> asset;
    if (content.kind == ContentKind::Asset) {
        asset = buildAsset(content);
    } else if (content.kind == ContentKind::Prefab) {
        auto prefab = std::make_shared<Prefab>();
        // The last part of the path is the name: "Data/Islands/Port" gives "Port".
        prefab->name_ = std::filesystem::path(path).filename().string();
        prefab->resourcePath_ = path;
        prefab->content_ = std::move(content);
        asset = std::move(prefab);
    } else {
        throw ContentError(content.file, "/scene", "a scene is loaded by its name, not as a resource");
    }
    // Reached only after a successful build, so a failed path is not remembered and the next load
    // tries it again.
    cache_[path] = asset;
    return asset;
}

std::shared_ptr<Asset> Resources::loadNow(const std::string& path) {
    if (auto it = preparsed_.find(path); it != preparsed_.end()) {
        // Taken out of the map before finish(), which comes back here for dependencies and changes
        // the same map. A parsed file is used once; after an unload, the path is read from disk
        // again.
        ContentFile content = std::move(it->second);
        preparsed_.erase(it);
        return finish(std::move(content));
    }
    return finish(parseContentFile(resourceFile(path), path));
}

void Resources::adopt(std::vector<ContentFile> files) {
    for (ContentFile& file : files) {
        // A cached path needs no parsed copy. If one is already waiting under the path, the newer
        // one replaces it.
        if (!cache_.count(file.resourcePath)) preparsed_.insert_or_assign(file.resourcePath, std::move(file));
    }
}

std::shared_ptr<Asset> Resources::load(std::string_view path) {
    Resources& r = self();
    const std::string key(path);
    // A hit returns the same object to all holders and does not touch the disk.
    if (auto it = r.cache_.find(key); it != r.cache_.end()) return it->second;
    // With an error code: a path the file system refuses (a name past 255 bytes) is a resource
    // that is not there, not an exception out of a loader.
    std::error_code error;
    if (!std::filesystem::exists(resourceFile(key), error)) {
        Log::error("no resource \"" + key + "\" (looked for " + resourceFile(key).string() +
                   (error ? ": " + error.message() : std::string()) + ")");
        return nullptr;
    }
    // Only ContentError becomes a null result; any other exception passes to the caller.
    try {
        return r.loadNow(key);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
}

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string_view path) {
    Resources& r = self();
    auto request = std::make_shared<ResourceRequest>();
    const std::string key(path);
    // A cached asset gives a request that is done on return and never enters pending_.
    if (auto it = r.cache_.find(key); it != r.cache_.end()) {
        request->asset_ = it->second;
        request->progress_ = 1.0f;
        request->done_ = true;
        return request;
    }
    // The job captures its own copy of the key, since the caller's string_view may be gone by the
    // time the loader runs it.
    std::function<ContentBundle()> job = [key] { return parseContentBundle(resourceFile(key), key); };
    r.pending_.push_back({request, key, r.loader_.run(std::move(job))});
    return request;
}

void Resources::poll() {
    if (pending_.empty()) return;
    for (Pending& p : pending_) {
        if (waitForBackgroundWork_) p.parsed.wait();
        if (!isReady(p.parsed)) {
            // A fixed mark for "still parsing", not a measurement.
            p.request->progress_ = 0.5f;
            continue;
        }
        try {
            // The path may have been cached since the request, by a synchronous load or by an
            // earlier request in this loop. Building it again would put a second object in the
            // cache for the same path.
            auto cached = cache_.find(p.path);
            if (cached != cache_.end()) {
                p.request->asset_ = cached->second;
            } else {
                ContentBundle bundle = p.parsed.get();
                // Must come before finish(), so that the dependencies are found already parsed
                // instead of being read from disk during the frame.
                adopt(std::move(bundle.dependencies));
                p.request->asset_ = finish(std::move(bundle.main));
            }
        } catch (const ContentError& e) {
            p.request->error_ = e.what();
            Log::error(e.what());
        }
        // Set after a failure too: the request is then done, with an error and no asset, and is
        // not tried again.
        p.request->progress_ = 1.0f;
        p.request->done_ = true;
    }
    std::erase_if(pending_, [](const Pending& p) { return p.request->isDone(); });
}

void Resources::unloadUnusedAssets() {
    Resources& r = self();
    auto& cache = r.cache_;
    // An island's prefab is megabytes of small blocks that take milliseconds to free, so the
    // loader thread frees them rather than the frame.
    // A prefab is plain data and holds no other asset, so it may go on any thread.
    auto prefabs = std::make_shared<std::vector<std::shared_ptr<Asset>>>();
    // Dropping one asset can free the last holder of another, so repeat until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = cache.begin(); it != cache.end();) {
            // A count of 1 means the cache is the only holder. If A holds B and B is visited
            // first, B has a count of 2 and stays; erasing A brings it to 1, the second pass
            // erases B, and a third finds nothing to do.
            if (it->second.use_count() == 1) {
                // The pointer is moved out first, so the erase below frees nothing for a prefab;
                // other assets are released right there, on the calling thread.
                if (dynamic_cast<const Prefab*>(it->second.get())) prefabs->push_back(std::move(it->second));
                it = cache.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    if (prefabs->empty()) return;
    r.loader_.run<bool>([prefabs] {
        // Cleared explicitly so that the prefabs are freed inside the job, whichever copy of the
        // list pointer goes last.
        prefabs->clear();
        return true;
    });
}

std::vector<std::string> Resources::listFolder(std::string_view folder) {
    std::vector<std::string> paths;
    const std::filesystem::path dir = contentRoot() / std::string(folder);
    std::error_code error;
    // A missing folder gives an empty list, not an error.
    if (!std::filesystem::is_directory(dir, error)) return paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Turns a file back into the path load() takes: "Data/Islands/Port.json" under the content
        // root becomes "Data/Islands/Port".
        std::filesystem::path relative = std::filesystem::relative(entry.path(), contentRoot());
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    // Directory iteration has no set order; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Returns the first object built, or null after logging a ContentError, so callers must test the
// result.
GameObject* instantiate(const Prefab& prefab, Transform* parent) {
    try {
        return buildObjects(prefab.content(), parent).front();
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
}

GameObject* instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    try {
        const Placement placement{position, rotation};
        return buildObjects(prefab.content(), parent, &placement).front();
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
}

// The engine's accessor lives here, with the facility it makes.
Resources& Engine::resources() {
    if (!resources_) resources_ = std::make_unique<Resources>();
    return static_cast<Resources&>(*resources_);
}

}  // namespace platform
