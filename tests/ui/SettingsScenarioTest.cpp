// The settings page in the built game: what the player changes is stored at once and is there
// again at the next launch.
//
// Until the home page leads to it, the menu scene is run with its settings page placed visible
// (a copy of the scene whose page instance is switched on, next to the shipped content).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "platform/prefs/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;
using app_test::TempDir;
using nlohmann::json;

// The shipped content, with the menu scene's settings page open from the start.
fs::path contentWithOpenSettings(const TempDir& dir) {
    const fs::path shipped = AEROLITH_CONTENT_DIR;
    const fs::path root = dir / "content";
    fs::create_directories(root / "Scenes");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() != "Scenes") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    json scene = json::parse(std::ifstream(shipped / "Scenes" / "OrlenMenu.json"));
    scene["scene"] = "SettingsOpen";
    int placed = 0;
    for (json& object : scene["objects"]) {
        if (object.value("name", "") != "Canvas") continue;
        for (json& child : object["children"]) {
            if (child.value("instance", "") == "UI/SettingsPage") child["active"] = true, ++placed;
        }
    }
    EXPECT_EQ(placed, 1) << "the menu scene places one settings page";
    std::ofstream(root / "Scenes" / "SettingsOpen.json") << scene.dump();
    return root;
}

std::vector<json> run(const TempDir& dir, const fs::path& content, const char* script) {
    const auto trace = dir / (std::string(script) + ".jsonl");
    const app_test::ProcessResult result = app_test::runAerolith(
        {"--headless", "--seed", "3", "--content", content.string(), "--scene", "SettingsOpen", "--prefs",
         (dir / "prefs.sqlite3").string(), "--trace", trace.string(), "--script",
         std::string(AEROLITH_TEST_DIR "/scenarios/") + script + ".txt"},
        dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<json> records = app_test::readTrace(trace);
    for (const json& log : app_test::ofType(records, "log")) EXPECT_NE(log["level"], "error") << log["text"];
    return records;
}

// The page's own keys, in the order they were written.
std::vector<std::string> writtenKeys(const std::vector<json>& records) {
    static const std::vector<std::string> page{"quality", "music", "music_state", "sound", "sound_state", "volume", "volume_state"};
    std::vector<std::string> keys;
    for (const json& pref : app_test::ofType(records, "pref")) {
        if (std::find(page.begin(), page.end(), pref["key"]) != page.end()) keys.push_back(pref["key"]);
    }
    return keys;
}

TEST(SettingsScenario, ChangesAreStoredAtOnceAndReadBackAtTheNextLaunch) {
    const TempDir dir;
    const fs::path content = contentWithOpenSettings(dir);
    const std::vector<json> first = run(dir, content, "settings_page_change");
    const std::vector<std::string> keys = writtenKeys(first);
    for (const char* key : {"quality", "music", "music_state", "sound", "sound_state", "volume", "volume_state"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key << " is written the moment it changes";

    const std::vector<json> second = run(dir, content, "settings_page_reopen");
    // Showing the page writes nothing back: only the player's one change is stored.
    EXPECT_EQ(writtenKeys(second), std::vector<std::string>{"music_state"});

    const platform::PreferencesStore store(dir / "prefs.sqlite3");
    struct Stored {
        const char* key;
        int value;
    };
    for (const Stored& s : {Stored{"quality", 0}, Stored{"music", 30}, Stored{"music_state", 1}, Stored{"sound", 70},
                            Stored{"sound_state", 1}, Stored{"volume", 80}, Stored{"volume_state", 0}})
        EXPECT_EQ(store.getInt(s.key, -1), s.value) << s.key;
}

}  // namespace
