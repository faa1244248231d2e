#pragma once
// One headless run of the built game, judged by its trace: the records, the analytics events
// that reached the service's file, and the preferences as the run left them.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "platform/prefs/PreferencesStore.h"

namespace testing_support {

struct GameRun {
    std::vector<nlohmann::json> records;
    std::vector<std::string> analytics;  // names, from the file beside the preferences

    std::vector<nlohmann::json> of(const std::string& type) const { return app_test::ofType(records, type); }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const nlohmann::json& e : of("event")) names.push_back(e["name"]);
        return names;
    }
    // The events of the play itself, without the frame-rate monitor's reports ("quality HIGH",
    // "FPS 40+"), which come and go with how fast the machine runs.
    static std::vector<std::string> gameplayOnly(const std::vector<std::string>& names) {
        std::vector<std::string> kept;
        for (const std::string& name : names) {
            if (name.rfind("quality ", 0) != 0 && name.rfind("FPS ", 0) != 0) kept.push_back(name);
        }
        return kept;
    }
    std::vector<std::string> gameplayEventNames() const { return gameplayOnly(eventNames()); }
    std::vector<std::string> stateNames() const {
        std::vector<std::string> names;
        for (const nlohmann::json& s : of("state")) names.push_back(s["name"]);
        return names;
    }
    // Texts of the warnings logged, such as a click on a widget that is not shown.
    std::vector<std::string> warnings() const {
        std::vector<std::string> texts;
        for (const nlohmann::json& log : of("log")) {
            if (log["level"] == "warning") texts.push_back(log["text"]);
        }
        return texts;
    }
};

// Writes `ints` into the preferences file, as an earlier session would have left them.
inline void storeInts(const std::filesystem::path& prefs, const std::map<std::string, int>& ints) {
    if (ints.empty()) return;
    platform::PreferencesStore store(prefs);
    for (const auto& [key, value] : ints) store.setInt(key, value);
}

// Runs the game headless with a fixed seed and clock; `ints` are stored before the start, as an
// earlier session would have. Any error logged fails the calling test.
inline GameRun play(const TempDir& dir, std::vector<std::string> args, const std::map<std::string, int>& ints = {}) {
    const auto prefs = dir / "prefs.sqlite3";
    storeInts(prefs, ints);
    const auto trace = dir / "trace.jsonl";
    for (const std::string& a : {std::string("--headless"), std::string("--seed"), std::string("7"), std::string("--clock"),
                                 std::string("2026-06-01T10:30:00"), std::string("--trace"), trace.string(),
                                 std::string("--prefs"), prefs.string()}) {
        args.push_back(a);
    }
    const app_test::ProcessResult result = app_test::runAerolith(args, dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    GameRun run;
    run.records = app_test::readTrace(trace);
    for (const nlohmann::json& log : run.of("log")) {
        if (log["level"] == "error") ADD_FAILURE() << "error logged: " << log["text"];
    }
    std::ifstream analytics(dir / "analytics.jsonl");
    for (std::string line; std::getline(analytics, line);) run.analytics.push_back(nlohmann::json::parse(line)["name"]);
    return run;
}

}  // namespace testing_support
