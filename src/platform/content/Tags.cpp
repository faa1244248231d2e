/*
 * Keeps the tag list and the table of 32 layer names as process-wide state that starts with
 * built-in entries. Loading the settings file adds to these through the same define() calls other
 * code can use, so lookups made before the load see only what has been defined so far.
 */
#include "platform/content/Tags.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/content/Content.h"

namespace platform {
namespace {
std::vector<std::string>& tags() {
    static std::vector<std::string> defined{"Untagged", "MainCamera", "Player"};
    return defined;
}
std::array<std::string, Layers::count>& layers() {
    // Built on first use. Slots not named here, such as 1 and 3, hold empty strings, which mean
    // "no name".
    static std::array<std::string, Layers::count> names = [] {
        std::array<std::string, Layers::count> n{};
        n[0] = "Default";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

bool Tags::isDefined(std::string_view tag) {
    return std::find(tags().begin(), tags().end(), tag) != tags().end();
}

void Tags::define(std::string tag) {
    // Defining a tag twice keeps one entry.
    if (!isDefined(tag)) tags().push_back(std::move(tag));
}

int Layers::nameToLayer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, which is 1 at start, and
    // pass for a real layer.
    if (name.empty()) return -1;
    auto it = std::find(layers().begin(), layers().end(), name);
    return it == layers().end() ? -1 : static_cast<int>(it - layers().begin());
}

const std::string& Layers::layerToName(int layer) {
    // Static because a reference to it is returned. An unnamed layer and a number out of range
    // both read as empty.
    static const std::string none;
    return layer >= 0 && layer < count ? layers()[static_cast<size_t>(layer)] : none;
}

void Layers::define(int layer, std::string name) {
    if (layer >= 0 && layer < count) layers()[static_cast<size_t>(layer)] = std::move(name);
}

// Adds to the tables without clearing them. Entries are defined as they are read, so those ahead
// of a bad one are already in place when it throws.
void Layers::loadFromContent() {
    const std::filesystem::path file = contentRoot() / "Settings" / "TagsAndLayers.json";
    std::ifstream in(file);
    if (!in) throw ContentError(file.string(), "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    const ContentDocument document = ContentDocument::parse(text.str(), file.string());
    const ContentValue root = document.root();
    if (!root.isObject() || !root["tags"].isArray() || !root["layers"].isObject())
        throw ContentError(file.string(), "", "expected an object with a \"tags\" list and a \"layers\" object");
    const ContentValue tagList = root["tags"];
    for (size_t i = 0; i < tagList.size(); ++i) {
        const ContentValue tag = tagList[i];
        if (!tag.isString()) throw ContentError(file.string(), "/tags/" + std::to_string(i), "expected a text");
        Tags::define(tag.asString());
    }
    for (const auto& [name, index] : root["layers"].members()) {
        if (!index.isInteger() || index.asInteger() < 0 || index.asInteger() >= count)
            throw ContentError(file.string(), "/layers/" + name, "expected a layer number from 0 to 31");
        // A number that already has a name takes the new one.
        define(static_cast<int>(index.asInteger()), name);
    }
}

}  // namespace platform
