/*
 * Turns JSON content files into live objects in two stages. Parsing checks a file against the
 * registered classes and gives a ContentFile of descriptions; building creates objects from those
 * descriptions and relies on the checks already made. Both stages use the same field readers, told
 * apart by the `checking` flag of the LoadContext, which also carries the place to blame in an
 * error. References between objects wait as bindings until their tree is complete. Classes and
 * extra content checks have to be registered before the first parse.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"

namespace platform {

// The base class is initialised first, so the full text is put together before the parameters are
// moved into the members. It reads like "a.json at /objects/0/tag: unknown tag", and the "at" part
// is left out when the JSON path is empty.
ContentError::ContentError(std::string file, std::string jsonPath, std::string message)
    : std::runtime_error(file + (jsonPath.empty() ? "" : " at " + jsonPath) + ": " + message),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      message_(std::move(message)) {}

// Blames whatever `pointer` holds at the moment, so it has to be set before a value is read.
void LoadContext::fail(const std::string& message) const { throw ContentError(file, pointer, message); }

namespace {
std::string& brokenInstallationText() {
    static std::string text;
    return text;
}
}  // namespace

// Keeps the first message until clearBrokenInstallation(); later ones are logged but do not
// replace it. Every call asks the application to quit.
void reportBrokenInstallation(const std::string& message) {
    Log::error(message);
    if (brokenInstallationText().empty()) brokenInstallationText() = message;
    Application::quit();
}

const std::string& brokenInstallation() { return brokenInstallationText(); }
void clearBrokenInstallation() { brokenInstallationText().clear(); }

// Turns a null result into a ContentError at the current pointer, so callers need no null test of
// their own.
std::shared_ptr<Asset> LoadContext::loadAsset(const std::string& path) const {
    auto asset = Resources::load(path);
    if (!asset) fail("cannot load \"" + path + "\"");
    return asset;
}

namespace {
// The compiled-in folder holds until setContentRoot() replaces it.
std::filesystem::path& rootDir() {
    static std::filesystem::path root = AEROLITH_CONTENT_DIR;
    return root;
}

// Created on first use, so classes can be added at any point of start-up, whatever order static
// objects are initialised in.
std::unordered_map<std::string, const ClassInfo*, std::hash<std::string>>& registry() {
    static std::unordered_map<std::string, const ClassInfo*> classes;
    return classes;
}

// Walks one file's JSON, checking every key and value; no engine object is touched.
class Parser {
public:
    Parser(std::string file, ContentFile& out) : out_(out) {
        context_.file = std::move(file);
        context_.checking = true;
    }

    // The first of "scene", "prefab" and "asset" that is present decides the kind, and allowKeys()
    // then rejects the others: a file with both "prefab" and "asset" counts as a prefab and fails
    // on "asset".
    void parseRoot(ContentValue root) {
        if (!root.isObject()) failAt("", "expected a JSON object at the top");
        if (root.contains("scene")) {
            allowKeys(root, "", {"scene", "objects"});
            out_.kind = ContentKind::Scene;
            if (!root["scene"].isString()) failAt("/scene", "expected the scene's name as a text");
            const ContentValue objects = require(root, "", "objects");
            if (!objects.isArray()) failAt("/objects", "expected a list of objects");
            for (size_t i = 0; i < objects.size(); ++i) out_.roots.push_back(parseObject(objects[i], "/objects/" + std::to_string(i)));
        } else if (root.contains("prefab")) {
            allowKeys(root, "", {"prefab"});
            out_.kind = ContentKind::Prefab;
            out_.roots.push_back(parseObject(root["prefab"], "/prefab"));
        } else if (root.contains("asset")) {
            allowKeys(root, "", {"asset", "fields"});
            out_.kind = ContentKind::Asset;
            const ContentValue className = root["asset"];
            if (!className.isString()) failAt("/asset", "expected the asset's class name as a text");
            const ClassInfo* info = TypeRegistry::find(className.asString());
            if (!info || !info->isAsset()) failAt("/asset", "unknown data asset class \"" + className.asString() + "\"");
            out_.assetClass = info;
            out_.assetFields = root["fields"];
            if (root.contains("fields")) checkFields(*info, out_.assetFields, "/fields");
        } else {
            failAt("", "expected a \"scene\", \"prefab\" or \"asset\" key");
        }
        // Has to come after the walk, because the paths are gathered in the context on the way;
        // parseObject() adds one for each prefab instance it meets. Duplicates may remain, and
        // parseContentBundle() skips them.
        out_.dependencies = std::move(context_.assetPaths);
    }

private:
    [[noreturn]] void failAt(const std::string& pointer, const std::string& message) {
        context_.pointer = pointer;
        context_.fail(message);
    }

    ContentValue require(ContentValue object, const std::string& pointer, const char* key) {
        if (!object.contains(key)) failAt(pointer, std::string("missing \"") + key + "\"");
        return object[key];
    }

    // Stops at the first key outside the list, so a misspelt "postion" is an error and does not
    // quietly leave the default in place.
    void allowKeys(ContentValue object, const std::string& pointer, std::initializer_list<std::string_view> keys) {
        for (const ContentMember& member : object.members()) {
            if (std::find(keys.begin(), keys.end(), member.key) == keys.end())
                failAt(pointer + "/" + member.key, "unknown key \"" + member.key + "\"");
        }
    }

    // The codec reports a bad value through the context, so the pointer is set before it runs.
    Vector3 readVector(ContentValue value, const std::string& pointer) {
        Vector3 v;
        context_.pointer = pointer;
        FieldCodec<Vector3>::read(value, &v, context_);
        return v;
    }

    // Calls itself for children, extending the pointer at each level, as in
    // "/objects/2/children/0". The `has` flags record that a key was present, not what it held:
    // buildInstance() needs them to tell a position of zero that was written down from one that
    // was left out and must not replace the prefab's.
    ObjectDesc parseObject(ContentValue json, const std::string& pointer) {
        if (!json.isObject()) failAt(pointer, "expected an object");
        allowKeys(json, pointer, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "instance", "overrides"});
        ObjectDesc desc;
        desc.pointer = pointer;
        if (json.contains("name")) {
            if (!json["name"].isString() || json["name"].asString().empty())
                failAt(pointer + "/name", "expected a name that is not empty");
            if (json["name"].asString().find('/') != std::string::npos)
                failAt(pointer + "/name", "a name cannot contain '/', which separates the names of a path");
            desc.name = json["name"].asString();
            desc.hasName = true;
        }
        if (json.contains("tag")) {
            if (!json["tag"].isString()) failAt(pointer + "/tag", "expected a text");
            desc.tag = json["tag"].asString();
            if (!Tags::isDefined(desc.tag)) failAt(pointer + "/tag", "unknown tag \"" + desc.tag + "\"");
        }
        if (json.contains("layer")) {
            if (!json["layer"].isString()) failAt(pointer + "/layer", "expected a layer name");
            desc.layer = Layers::nameToLayer(json["layer"].asString());
            if (desc.layer < 0) failAt(pointer + "/layer", "unknown layer \"" + json["layer"].asString() + "\"");
        }
        if (json.contains("active")) {
            if (!json["active"].isBool()) failAt(pointer + "/active", "expected true or false");
            desc.active = json["active"].asBool();
            desc.hasActive = true;
        }
        if (json.contains("position")) desc.position = readVector(json["position"], pointer + "/position"), desc.hasPosition = true;
        if (json.contains("rotation")) desc.rotation = readVector(json["rotation"], pointer + "/rotation"), desc.hasRotation = true;
        if (json.contains("scale")) desc.scale = readVector(json["scale"], pointer + "/scale"), desc.hasScale = true;
        if (json.contains("instance")) {
            if (!json["instance"].isString()) failAt(pointer + "/instance", "expected a prefab's resource path");
            if (json.contains("components") || json.contains("children"))
                failAt(pointer, "a prefab instance takes its components and children from the prefab");
            desc.instanceOf = json["instance"].asString();
            // The prefab is not opened here. Its path is only noted, so that parseContentBundle()
            // can parse that file too and the builder can load it later.
            context_.assetPaths.push_back(desc.instanceOf);
            if (json.contains("overrides")) desc.overrides = parseOverrides(json["overrides"], pointer + "/overrides");
            return desc;
        }
        if (json.contains("overrides")) failAt(pointer + "/overrides", "only a prefab instance takes overrides");
        if (json.contains("components")) {
            const ContentValue components = json["components"];
            if (!components.isArray()) failAt(pointer + "/components", "expected a list");
            for (size_t i = 0; i < components.size(); ++i)
                desc.components.push_back(parseComponent(components[i], pointer + "/components/" + std::to_string(i)));
        }
        if (json.contains("children")) {
            const ContentValue children = json["children"];
            if (!children.isArray()) failAt(pointer + "/children", "expected a list");
            for (size_t i = 0; i < children.size(); ++i)
                desc.children.push_back(parseObject(children[i], pointer + "/children/" + std::to_string(i)));
        }
        return desc;
    }

    std::vector<FieldOverride> parseOverrides(ContentValue json, const std::string& pointer) {
        if (!json.isArray()) failAt(pointer, "expected a list");
        std::vector<FieldOverride> overrides;
        for (size_t i = 0; i < json.size(); ++i) {
            const std::string at = pointer + "/" + std::to_string(i);
            const ContentValue item = json[i];
            if (!item.isObject()) failAt(at, "expected an object");
            FieldOverride entry;
            if (item.contains("object")) {
                if (!item["object"].isString()) failAt(at + "/object", "expected an object path inside the prefab");
                entry.objectPath = item["object"].asString();
            }
            // Tested ahead of parseComponent(), whose key list for overrides would also reject
            // "enabled" but only as an unknown key.
            if (item.contains("enabled")) failAt(at + "/enabled", "an override sets fields only");
            entry.component = parseComponent(item, at, {"object", "class", "fields"});
            overrides.push_back(std::move(entry));
        }
        return overrides;
    }

    // An override names its object among the component's keys.
    ComponentDesc parseComponent(ContentValue json, const std::string& pointer,
                                 std::initializer_list<std::string_view> keys = {"class", "enabled", "fields"}) {
        if (!json.isObject()) failAt(pointer, "expected an object");
        allowKeys(json, pointer, keys);
        const ContentValue className = require(json, pointer, "class");
        if (!className.isString()) failAt(pointer + "/class", "expected a class name");
        ComponentDesc desc;
        desc.pointer = pointer;
        desc.info = TypeRegistry::find(className.asString());
        if (!desc.info || !desc.info->isComponent())
            failAt(pointer + "/class", "unknown component class \"" + className.asString() + "\"");
        if (json.contains("enabled")) {
            if (!json["enabled"].isBool()) failAt(pointer + "/enabled", "expected true or false");
            desc.enabled = json["enabled"].asBool();
        }
        // The values stay as JSON: they are checked here, then read again by applyFields() once
        // there is a component to receive them.
        desc.fields = json["fields"];
        if (json.contains("fields")) checkFields(*desc.info, desc.fields, pointer + "/fields");
        return desc;
    }

    void checkFields(const ClassInfo& info, ContentValue fields, const std::string& pointer) {
        if (!fields.isObject()) failAt(pointer, "expected an object of field values");
        for (const ContentMember& member : fields.members()) {
            const FieldInfo* field = info.field(member.key);
            if (!field) failAt(pointer + "/" + member.key, info.name() + " has no field \"" + member.key + "\"");
            context_.pointer = pointer + "/" + member.key;
            // With no target the reader can only check the value. This goes together with the
            // `checking` flag set in the constructor; the builder passes a real object and clears
            // the flag.
            field->read(nullptr, member.value, context_);
        }
    }

    ContentFile& out_;
    LoadContext context_;
};

// The fields were checked with the file, so every name is a field; no fields at all is none.
void applyFields(const ClassInfo& info, Object& target, ContentValue fields, const std::string& pointer,
                 LoadContext& context) {
    for (const ContentMember& member : fields.members()) {
        context.pointer = pointer + "/" + member.key;
        info.field(member.key)->read(&target, member.value, context);
    }
}

// Builds one object tree; references are bound later, once the whole file exists.
class Builder {
public:
    Builder(const ContentFile& content, LoadContext& context) : content_(content), context_(context) {}

    // Parents come before children, since each child is created under its parent's transform. An
    // instance takes the other path and gets its contents from the prefab's file.
    GameObject* build(const ObjectDesc& desc, Transform* parent) {
        if (!desc.instanceOf.empty()) return buildInstance(desc, parent);
        GameObject* object = World::current().createObject(desc.name, parent);
        object->setTag(desc.tag);
        object->setLayer(desc.layer);
        object->transform().setLocalPosition(desc.position);
        object->transform().setLocalEulerAngles(desc.rotation);
        object->transform().setLocalScale(desc.scale);
        for (const ComponentDesc& c : desc.components) {
            Component* component = object->addComponent(*c.info);
            // A component that was not added is left out along with its fields, and the rest of
            // the object is still built.
            if (!component) continue;
            component->setEnabled(c.enabled);
            applyFields(*c.info, *component, c.fields, c.pointer + "/fields", context_);
        }
        for (const ObjectDesc& child : desc.children) build(child, &object->transform());
        object->setActive(desc.active);
        return object;
    }

private:
    // Builds the prefab with a context of its own, so that field errors name the prefab's file and
    // references resolve inside this one instance. The prefab's root may itself be an instance, in
    // which case build() comes back here one level deeper. The order is: the prefab's values, the
    // overrides, the bindings, then the instance's own name, placement, tag, layer and active
    // state.
    GameObject* buildInstance(const ObjectDesc& desc, Transform* parent) {
        context_.pointer = desc.pointer + "/instance";
        auto prefab = std::dynamic_pointer_cast<Prefab>(context_.loadAsset(desc.instanceOf));
        if (!prefab) context_.fail("\"" + desc.instanceOf + "\" is not a prefab");
        const ObjectDesc& root = prefab->content().roots.front();
        LoadContext inner;
        inner.file = prefab->content().file;
        inner.checking = false;
        Builder builder(prefab->content(), inner);
        GameObject* object = builder.build(root, parent);
        // Can be set only now that the object exists, and must be set before the overrides, which
        // find their targets through it. "." is the instance's root; other paths start below it.
        inner.resolvePath = [object](const std::string& path) -> GameObject* {
            if (path == ".") return object;
            Transform* t = object->transform().find(path);
            return t ? &t->gameObject() : nullptr;
        };
        // After the prefab's own values and before its references bind, so the instance's win.
        for (const FieldOverride& entry : desc.overrides) applyOverride(entry, inner);
        // Bound here and not with the outer file's references, whose paths start from other
        // objects. References set by overrides are in this list too.
        for (auto& bind : inner.bindings) bind();
        if (desc.hasName) object->setName(desc.name);
        if (desc.hasPosition) object->transform().setLocalPosition(desc.position);
        if (desc.hasRotation) object->transform().setLocalEulerAngles(desc.rotation);
        if (desc.hasScale) object->transform().setLocalScale(desc.scale);
        // Tag and layer have no presence flag, so "Untagged" and layer 0 count as not given: an
        // instance that names them keeps the prefab's own.
        if (desc.tag != "Untagged") object->setTag(desc.tag);
        if (desc.layer != 0) object->setLayer(desc.layer);
        if (desc.hasActive) object->setActive(desc.active);
        return object;
    }

    // Finds the component by its exact class; one of a derived class does not match. The loop runs
    // on after a match, so with two components of the same class the later one gets the values. A
    // missing object or component is blamed on the file that holds the override, through the outer
    // context.
    void applyOverride(const FieldOverride& entry, LoadContext& inner) {
        context_.pointer = entry.component.pointer;
        GameObject* target = inner.resolvePath(entry.objectPath);
        if (!target) context_.fail("the prefab has no object at path \"" + entry.objectPath + "\"");
        const ClassInfo& info = *entry.component.info;
        Component* component = nullptr;
        for (const auto& c : target->components()) {
            if (&c->classInfo() == &info) component = c.get();
        }
        if (!component) context_.fail("object \"" + entry.objectPath + "\" of the prefab has no " + info.name());
        applyFields(info, *component, entry.component.fields, entry.component.pointer + "/fields", inner);
    }

    const ContentFile& content_;
    LoadContext& context_;
};

}  // namespace

void setContentRoot(std::filesystem::path root) { rootDir() = std::move(root); }
const std::filesystem::path& contentRoot() { return rootDir(); }

// Resource paths carry no extension: "Audio/Hit" becomes Audio/Hit.json under the content root.
std::filesystem::path resourceFile(std::string_view resourcePath) {
    return rootDir() / (std::string(resourcePath) + ".json");
}

std::filesystem::path sceneFile(std::string_view sceneName) {
    return rootDir() / "Scenes" / (std::string(sceneName) + ".json");
}

namespace {

// Added while the program starts, before any load; read-only afterwards.
std::vector<ContentCheck>& contentChecks() {
    static std::vector<ContentCheck> checks;
    return checks;
}

}  // namespace

// A null check or one already in the list is ignored, so registering twice does not run it twice.
void addContentCheck(ContentCheck check) {
    auto& checks = contentChecks();
    if (check && std::find(checks.begin(), checks.end(), check) == checks.end()) checks.push_back(check);
}

// The document is stored before the parser walks it. The added checks run last, in the order they
// were added, and so see a file whose keys, classes and values have passed.
ContentFile parseContentText(std::string_view text, std::string file, std::string resourcePath) {
    ContentFile out;
    out.file = file;
    out.resourcePath = std::move(resourcePath);
    out.document = ContentDocument::parse(text, file);
    Parser(file, out).parseRoot(out.document.root());
    for (ContentCheck check : contentChecks()) check(out);
    return out;
}

ContentFile parseContentFile(const std::filesystem::path& file, std::string resourcePath) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    return parseContentText(text.str(), file.string(), std::move(resourcePath));
}

// Follows dependencies until no new path turns up. The main file's own path counts as seen from
// the start, so circles end: if A needs B and C, and B needs A, then C and B are parsed and A is
// skipped. A dependency that exists but does not parse throws, and no bundle is returned.
ContentBundle parseContentBundle(const std::filesystem::path& file, std::string resourcePath) {
    ContentBundle bundle{parseContentFile(file, std::move(resourcePath)), {}};
    std::vector<std::string> seen{bundle.main.resourcePath};
    std::vector<std::string> queue = bundle.main.dependencies;
    while (!queue.empty()) {
        std::string path = std::move(queue.back());
        queue.pop_back();
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
        seen.push_back(path);
        // A missing file is reported when the main thread asks for it, with the usual message.
        std::error_code error;
        // With the error code a failing lookup gives false instead of throwing, so it is treated
        // like a missing file.
        if (!std::filesystem::exists(resourceFile(path), error)) continue;
        bundle.dependencies.push_back(parseContentFile(resourceFile(path), path));
        // Refers into the last element of the vector, so it must be used up before the next
        // push_back, which may move the elements.
        const auto& more = bundle.dependencies.back().dependencies;
        queue.insert(queue.end(), more.begin(), more.end());
    }
    return bundle;
}

// Creates all roots, binds their references, then applies the placement, everything between
// beginConstruction() and endConstruction(). Both ways out, normal and by exception, have to close
// that bracket. The returned roots are in file order.
std::vector<GameObject*> buildObjects(const ContentFile& content, Transform* parent, const Placement* placement) {
    World& world = World::current();
    LoadContext context;
    context.file = content.file;
    context.checking = false;
    std::vector<GameObject*> roots;
    world.beginConstruction();
    try {
        Builder builder(content, context);
        for (const ObjectDesc& desc : content.roots) roots.push_back(builder.build(desc, parent));
        // In a prefab, paths start below its single root. In a scene the first name picks a root:
        // "Hut/Door" looks for "Door" under a root called "Hut". If several roots share that name,
        // they are tried in order until one has the rest of the path.
        context.resolvePath = [&](const std::string& path) -> GameObject* {
            if (content.kind == ContentKind::Prefab) {
                if (path == ".") return roots.front();
                Transform* t = roots.front()->transform().find(path);
                return t ? &t->gameObject() : nullptr;
            }
            const size_t slash = path.find('/');
            for (GameObject* root : roots) {
                if (root->name() != path.substr(0, slash)) continue;
                if (slash == std::string::npos) return root;
                if (Transform* t = root->transform().find(std::string_view(path).substr(slash + 1))) return &t->gameObject();
            }
            return nullptr;
        };
        // Waits for the last root, so an object may refer to one that comes later in the file.
        for (auto& bind : context.bindings) bind();
        // Replaces the position and rotation from the file on every root, so several roots end up
        // at the same place; the scale is kept.
        if (placement) {
            for (GameObject* root : roots) {
                root->transform().setPosition(placement->position);
                root->transform().setRotation(placement->rotation);
            }
        }
    } catch (...) {
        // Roots already in the list are destroyed, and construction ends with an empty list, so
        // none of them is handed over. The caller still gets the original exception.
        for (GameObject* root : roots) world.destroyNow(*root);
        world.endConstruction({});
        throw;
    }
    world.endConstruction(roots);
    return roots;
}

std::shared_ptr<Asset> buildAsset(const ContentFile& content) {
    std::shared_ptr<Asset> asset = content.assetClass->createAsset_();
    LoadContext context;
    context.file = content.file;
    context.checking = false;
    applyFields(*content.assetClass, *asset, content.assetFields, "/fields", context);
    // The name is the last part of the path: "Audio/Hit" gives "Hit".
    asset->name_ = std::filesystem::path(content.resourcePath).filename().string();
    asset->resourcePath_ = content.resourcePath;
    return asset;
}

// Keeps a pointer, not a copy, so the ClassInfo must live as long as lookups are made. A second
// class of the same name replaces the first.
void TypeRegistry::add(const ClassInfo& info) { registry()[info.name()] = &info; }

const ClassInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(std::string(name));
    return it == registry().end() ? nullptr : it->second;
}

// For a target that already exists. The description must come from a successful parse, because
// applyFields() uses each field it looks up without testing for null.
void readFields(const ComponentDesc& desc, Object& target) {
    LoadContext context;
    context.checking = false;
    applyFields(*desc.info, target, desc.fields, desc.pointer, context);
}

}  // namespace platform
