// Homes in a free flight through the built game: standing on a home's pad offers it, buying
// takes its price, saving there makes the next flight start on its pad.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../app/AppTestSupport.h"
#include "support/GameRun.h"

namespace {

using app_test::TempDir;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::play;

// The Harbour Loft's pad is the City's start point 10; a home costs 8000.
const std::map<std::string, int> kOnTheLoft = {{"load_position_island", 0}, {"load_position_index", 10}, {"own_money", 20000}};

TEST(HomeScenario, ABoughtHomeSavedAtIsWhereTheNextFlightStarts) {
    TempDir dir;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                                   std::string(AEROLITH_TEST_DIR) + "/scenarios/home_buy_and_save.txt"},
                             kOnTheLoft);
    std::vector<std::string> pages;
    for (const json& p : run.of("page")) pages.push_back(p["name"]);
    EXPECT_NE(std::find(pages.begin(), pages.end(), "BuyHomeUIScript"), pages.end());
    EXPECT_NE(std::find(pages.begin(), pages.end(), "SaveHomeUIScript"), pages.end());
    EXPECT_EQ(pages.back(), "GameUIScript");
    const auto homes = run.of("home");
    ASSERT_EQ(homes.size(), 2u);
    EXPECT_EQ(homes[0]["event"], "bought");
    EXPECT_EQ(homes[0]["name"], "Harbour Loft");
    EXPECT_EQ(homes[0]["coins"], 20000 - homes[0]["price"].get<int>());
    EXPECT_EQ(homes[1]["event"], "saved");

    // The next launch with the same store starts on the home's pad and offers to save again.
    const json again = play(dir, {"--scene", "World New", "--mode", "Free", "--max-seconds", "4"}).of("spawn").at(0);
    EXPECT_EQ(again["from"], "City 10");
}

TEST(HomeScenario, AHomeTooDearShowsTheNotice) {
    TempDir dir;
    std::map<std::string, int> stored = kOnTheLoft;
    stored["own_money"] = 100;
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                                   std::string(AEROLITH_TEST_DIR) + "/scenarios/home_buy_and_save.txt"},
                             stored);
    EXPECT_TRUE(run.of("home").empty());
    std::vector<std::string> pages;
    for (const json& p : run.of("page")) pages.push_back(p["name"]);
    EXPECT_NE(std::find(pages.begin(), pages.end(), "NoMoneyScript"), pages.end());
}

}  // namespace
