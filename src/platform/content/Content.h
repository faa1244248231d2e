#pragma once
// Content files under content/: scenes, prefabs and data assets in JSON, loaded by resource
// path. Loading is strict: an unknown class, field or key, or a value of the wrong type, is a
// ContentError naming the file, the JSON path and what is wrong.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/ContentValue.h"
#include "platform/core/Math.h"

namespace platform {

class ClassInfo;
class GameObject;
class Object;
class Asset;
class Transform;

// Content the game cannot be played without (an island, a helicopter) is missing or broken: a
// broken installation, not something to play on. The first report is kept, logged as an error,
// and ends the game loop after the current frame; the launcher then exits with code 1.
void reportBrokenInstallation(const std::string& message);
// The first report since the last clear, or empty.
const std::string& brokenInstallation();
void clearBrokenInstallation();

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, std::string message);
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& message() const { return message_; }

private:
    std::string file_, jsonPath_, message_;
};

// What a field reader needs: where it is (for errors) and how to reach objects and assets.
class LoadContext {
public:
    std::string file;
    std::string pointer;  // JSON pointer of the value being read
    bool checking = true; // true while a file is parsed (no objects exist yet)
    // Collected while checking: resource paths the file refers to, loaded before it is built.
    std::vector<std::string> assetPaths;
    // Set while building: finds an object by path from the file's root.
    std::function<GameObject*(const std::string&)> resolvePath;
    // Set while building: references are bound once every object of the file exists.
    std::vector<std::function<void()>> bindings;

    [[noreturn]] void fail(const std::string& message) const;
    std::shared_ptr<Asset> loadAsset(const std::string& path) const;
};

struct ComponentDesc {
    const ClassInfo* info = nullptr;
    bool enabled = true;
    ContentValue fields;  // in the document of the file the component is described in
    std::string pointer;
};

// A prefab instance's own value for fields of one component inside the prefab:
//   {"instance": "UI/SettingsPage", "overrides": [
//       {"object": "Music", "class": "MusicSliderScript", "fields": {"forMenu": false}}]}
// "object" is a path inside the prefab ("." or left out: its root). References in the fields
// are paths inside the prefab too. An instance's "active" also overrides the prefab's, either way. The class and the fields are checked with the file; the
// object and its component when the instance is built.
struct FieldOverride {
    std::string objectPath = ".";
    ComponentDesc component;
};

struct ObjectDesc {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    std::string instanceOf;  // resource path of a prefab placed here, or empty
    std::vector<FieldOverride> overrides;  // only with instanceOf
    bool hasPosition = false, hasRotation = false, hasScale = false, hasName = false, hasActive = false;
    Vector3 position{0.0f};
    Vector3 rotation{0.0f};
    Vector3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string pointer;
};

enum class ContentKind { Scene, Prefab, Asset };

struct ContentFile {
    ContentKind kind = ContentKind::Asset;
    std::string file;          // for error messages
    std::string resourcePath;
    std::vector<ObjectDesc> roots;    // scene: its root objects; prefab: exactly one
    const ClassInfo* assetClass = nullptr;
    ContentValue assetFields;
    // What the file's descriptions view; copies of the file share it.
    ContentDocument document;
    std::vector<std::string> dependencies;  // prefabs and assets the file refers to
};

// Where content lives: set once at start-up.
void setContentRoot(std::filesystem::path root);
const std::filesystem::path& contentRoot();
std::filesystem::path resourceFile(std::string_view resourcePath);
std::filesystem::path sceneFile(std::string_view sceneName);

// A file with every file it refers to, directly or not, read and checked together.
struct ContentBundle {
    ContentFile main;
    std::vector<ContentFile> dependencies;
};

// Checks of their own that rooms above add to every file read (before the game starts loading):
// each looks at the parsed file and throws ContentError, naming the file and the JSON path, for
// content that would parse but cannot work. They run on the loader thread too, so they only read.
using ContentCheck = void (*)(const ContentFile& file);
void addContentCheck(ContentCheck check);

// Reads and checks a file; safe on the loader thread. Throws ContentError.
ContentFile parseContentFile(const std::filesystem::path& file, std::string resourcePath);
ContentFile parseContentText(std::string_view text, std::string file, std::string resourcePath);
// Reads a file and, behind it, every resource it refers to; for background loads, so that
// taking the result in on the main thread touches no file. Throws ContentError.
ContentBundle parseContentBundle(const std::filesystem::path& file, std::string resourcePath);

// Where built roots go in the world, set before they wake so awake already sees it.
struct Placement {
    Vector3 position;
    Quaternion rotation;
};

// Builds the objects of a scene or prefab on the main thread (components woken at the end).
// Throws ContentError when a reference does not resolve; nothing built is left behind then.
std::vector<GameObject*> buildObjects(const ContentFile& content, Transform* parent,
                                      const Placement* placement = nullptr);
// Fills a new data asset from its file.
std::shared_ptr<Asset> buildAsset(const ContentFile& content);
// Reads a described component's fields into `target`, an object of the described class made
// apart from any scene (to learn what a prefab would build without building it). References to
// objects are not bound, so this suits classes whose fields are values and assets.
void readFields(const ComponentDesc& desc, Object& target);


}  // namespace platform
