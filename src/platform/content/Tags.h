#pragma once
// The tags and collision layers content may use, defined by content/Settings/TagsAndLayers.json
// so that a misspelt tag in a scene is an error instead of an object nothing can find.
#include <string>
#include <string_view>

namespace platform {

class Tags {
public:
    static bool isDefined(std::string_view tag);
    static void define(std::string tag);
};

class Layers {
public:
    static constexpr int count = 32;
    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    static const std::string& layerToName(int layer);
    static void define(int layer, std::string name);
    // Reads the tag and layer table; throws ContentError for a broken file.
    static void loadFromContent();
};

}  // namespace platform
