// The built game streams the start island's scenery in before the first flight frame, and the
// aircraft still stands on its pad with the ground around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/AppTestSupport.h"

namespace {

using app_test::TempDir;
using nlohmann::json;

TEST(IslandStreamingScenario, TheCityIsLoadedAtTheStartOfAFreeFlight) {
    const TempDir dir;
    const auto trace = dir / "trace.jsonl";
    const app_test::ProcessResult result = app_test::runAerolith(
        {"--headless", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--trace", trace.string(), "--prefs",
         (dir / "prefs.sqlite3").string(), "--scene", "World New", "--mode", "Free", "--max-seconds", "4"},
        dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<json> records = app_test::readTrace(trace);
    for (const json& log : app_test::ofType(records, "log")) {
        EXPECT_NE(log["level"], "error") << log["text"];
    }

    std::vector<std::string> islandEvents;
    int cityFrame = -1, spawnFrame = -1;
    for (const json& e : app_test::ofType(records, "event")) {
        const std::string name = e["name"];
        if (name.rfind("load_island_", 0) == 0) islandEvents.push_back(name);
        if (name == "load_island_City" && cityFrame < 0) cityFrame = e["frame"];
    }
    for (const json& s : app_test::ofType(records, "spawn")) spawnFrame = s["frame"];
    // Only the unlocked start island exists at first; locked islands' roots are inactive.
    EXPECT_EQ(islandEvents, std::vector<std::string>{"load_island_City"});
    ASSERT_GE(cityFrame, 0);
    EXPECT_LE(cityFrame, spawnFrame + 1) << "the island in range at the start loads at once, not streamed";

    std::vector<std::string> states;
    for (const json& s : app_test::ofType(records, "state")) states.push_back(s["name"]);
    EXPECT_NE(std::find(states.begin(), states.end(), "Landed"), states.end());
    const auto samples = app_test::ofType(records, "sample");
    ASSERT_FALSE(samples.empty());
    // Standing on the pad, not fallen through the new ground nor thrown off by it.
    EXPECT_NEAR(samples.back()["pos"][1].get<double>(), 2.0, 0.3);
    EXPECT_NEAR(samples.back()["pos"][0].get<double>(), 0.0, 0.5);
}

}  // namespace
