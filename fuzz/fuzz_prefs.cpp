// Any bytes as a preferences file: the store opens it (or moves it aside as damaged and starts
// fresh) and every read and write works afterwards, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/diagnostics/Log.h"
#include "platform/prefs/PreferencesStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        platform::Log::setQuiet(true);
        std::filesystem::path d = std::filesystem::temp_directory_path() / ("aerolith-fuzz-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) std::filesystem::remove(entry.path(), ignored);
    const std::filesystem::path path = dir / "prefs.sqlite3";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        platform::PreferencesStore store(path, std::chrono::milliseconds(0));
        store.getInt("coins", 0);
        store.getFloat("volume", 1.0f);
        store.getString("pilot", "");
        store.setInt("coins", 1);
        store.setString("pilot", "fuzz");
        if (store.getInt("coins", 0) != 1) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
