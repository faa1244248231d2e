// The settings page in the built game: what the player changes is stored at once and is there
// again at the next launch.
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

// The settings page of the menu scene, as a player reaches it: through the home page's button.
struct MenuWay {
    fs::path content = AEROLITH_CONTENT_DIR;
    std::string scene = "OrlenMenu";
    std::string openPage = "click Canvas/HomePage/Settings\n";
};

std::vector<json> run(const TempDir& dir, const MenuWay& way, const std::string& script) {
    const auto trace = dir / (script + ".jsonl");
    const auto lines = dir / (script + ".txt");
    std::ifstream steps(std::string(AEROLITH_TEST_DIR "/scenarios/") + script + ".txt");
    std::ofstream(lines) << "wait 0.5\n" << way.openPage << steps.rdbuf();
    const app_test::ProcessResult result = app_test::runAerolith(
        {"--headless", "--seed", "3", "--content", way.content.string(), "--scene", way.scene, "--prefs",
         (dir / "prefs.sqlite3").string(), "--trace", trace.string(), "--script", lines.string()},
        dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<json> records = app_test::readTrace(trace);
    for (const json& log : app_test::ofType(records, "log")) EXPECT_NE(log["level"], "error") << log["text"];
    const std::vector<json> pages = app_test::ofType(records, "page");
    EXPECT_TRUE(!pages.empty() && pages.back()["name"] == "SettingsPageScript") << "the run ends on the settings page";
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
    const MenuWay way;
    const std::vector<json> first = run(dir, way, "settings_page_change");
    const std::vector<std::string> keys = writtenKeys(first);
    for (const char* key : {"quality", "music", "music_state", "sound", "sound_state", "volume", "volume_state"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key << " is written the moment it changes";

    const std::vector<json> second = run(dir, way, "settings_page_reopen");
    // Showing the page writes nothing back: only the player's one change is stored.
    EXPECT_EQ(writtenKeys(second), std::vector<std::string>{"music_state"});

    // The engine does not keep its preset between launches: the stored choice is applied again.
    const auto logs = app_test::ofType(second, "log");
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const json& l) { return l["text"] == "graphics quality Low"; }));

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
