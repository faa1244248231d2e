// Any bytes as a content file (scene, prefab, data asset, material, sound recipe): the loader
// answers with a ContentError or a parsed file, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Launch.h"
#include "platform/content/Content.h"
#include "platform/diagnostics/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        platform::Log::setQuiet(true);
        app::registerTypes();
        return true;
    }();
    (void)ready;
    try {
        platform::parseContentText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", "fuzz");
    } catch (const platform::ContentError&) {
    }
    return 0;
}
