// Any bytes as an automation script: a ScriptError naming the line, or a script.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/AutomationScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        app::AutomationScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const app::ScriptError&) {
    }
    return 0;
}
