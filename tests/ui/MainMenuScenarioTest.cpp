// The main menu as a player meets it, run through the built game from a fresh or prepared
// preferences file: browsing the helicopters, buying one, painting it, and the way into a flight
// and back. A click on a widget that is not shown logs a warning, so the warnings tell which
// controls a page offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/PreferencesStore.h"
#include "support/GameRun.h"

namespace {

using testing_support::GameRun;
using testing_support::TempDir;

struct MenuRun {
    GameRun run;
    std::map<std::string, int> ints;      // stored integers after the run, for the keys asked
    std::map<std::string, float> floats;  // likewise for floats

    bool warned(const std::string& path) const {
        const auto warnings = run.warnings();
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& w) { return w.find("\"" + path + "\"") != std::string::npos; });
    }
};

// Opens the menu scene, runs `script` (lines of the automation language) and reads back `keys`.
MenuRun playMenu(const std::string& script, const std::map<std::string, int>& stored, const std::vector<std::string>& keys,
                 const std::vector<std::string>& args = {"--scene", "OrlenMenu"}) {
    TempDir dir;
    app_test::writeFile(dir / "script.txt", "wait 0.3\n" + script + "\nwait 0.3\nquit\n");
    std::vector<std::string> all = args;
    all.push_back("--script");
    all.push_back((dir / "script.txt").string());
    MenuRun menu{testing_support::play(dir, all, stored), {}, {}};
    platform::PreferencesStore store(dir / "prefs.sqlite3");
    for (const std::string& key : keys) {
        menu.ints[key] = store.getInt(key, -1);
        menu.floats[key] = store.getFloat(key, -1.0f);
    }
    return menu;
}

TEST(MainMenuScenario, ArrowsBrowseEveryHelicopterAndWrapAtBothEnds) {
    struct Case {
        int stored;
        std::string clicks;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, "click Canvas/HomePage/Previous", 9},
        {9, "click Canvas/HomePage/Next", 0},
        {0, "click Canvas/HomePage/Next\nclick Canvas/HomePage/Next", 2},
        {5, "click Canvas/HomePage/Previous", 4},
        {3, "click Canvas/HomePage/Next\nclick Canvas/HomePage/Previous", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + ": " + c.clicks);
        const MenuRun menu = playMenu(c.clicks, {{"current_helicopter_type", c.stored}}, {"current_helicopter_type"});
        EXPECT_EQ(menu.ints.at("current_helicopter_type"), c.expected) << "the choice is stored at once";
        EXPECT_TRUE(menu.run.warnings().empty()) << menu.run.warnings().front();
    }
}

TEST(MainMenuScenario, AFreshPlayerOwnsTheDevezoradAndCanFlyIt) {
    TempDir dir;
    const GameRun run = testing_support::play(dir, {"--max-seconds", "8"});
    std::vector<nlohmann::json> home;
    for (const nlohmann::json& page : run.of("page")) {
        if (page["name"] == "HomePageScript") home.push_back(page);
    }
    ASSERT_FALSE(home.empty()) << "the intro leads to the home page";
    const std::vector<std::string> widgets = home.back()["widgets"];
    EXPECT_NE(std::find(widgets.begin(), widgets.end(), "Canvas/HomePage/Flight/Play"), widgets.end());
    EXPECT_NE(std::find(widgets.begin(), widgets.end(), "Canvas/HomePage/Customize"), widgets.end());
    EXPECT_EQ(std::find(widgets.begin(), widgets.end(), "Canvas/HomePage/Buy"), widgets.end()) << "nothing to buy";
}

// The HC2Puma costs 6000 coins. A purchase takes exactly the price; one short of it changes
// nothing and says so.
TEST(MainMenuScenario, BuyingAHelicopterTakesItsPriceOrShowsTheNotice) {
    struct Case {
        int coins;
        bool bought;
        int coinsAfter;
    };
    for (const Case& c : std::vector<Case>{{6000, true, 0}, {5999, false, 5999}, {9000, true, 3000}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins");
        const std::string script =
            "click Canvas/HomePage/Buy\nwait 0.2\nclick Canvas/HomePage/NoMoneyPopUp/Close\nclick Canvas/HomePage/Customize";
        const MenuRun menu = playMenu(script, {{"current_helicopter_type", 2}, {"own_money", c.coins}},
                                      {"own_money", "helicopter_bought_HC2Puma"});
        EXPECT_EQ(menu.ints.at("own_money"), c.coinsAfter);
        EXPECT_EQ(menu.ints.at("helicopter_bought_HC2Puma"), c.bought ? 1 : -1);
        // Bought: the buy controls give way to customise (and play); short: the notice is up.
        EXPECT_EQ(menu.warned("Canvas/HomePage/NoMoneyPopUp/Close"), c.bought);
        EXPECT_EQ(menu.warned("Canvas/HomePage/Customize"), !c.bought);
    }
}

TEST(MainMenuScenario, SettingsAndCustomiseOpenTheirPages) {
    for (const std::string button : {"Settings", "Customize"}) {
        SCOPED_TRACE(button);
        const MenuRun menu = playMenu("click Canvas/HomePage/" + button, {}, {});
        const auto pages = menu.run.of("page");
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back()["name"], (button == "Settings" ? "SettingsPageScript" : "CustomizePageScript"));
    }
}

TEST(MainMenuScenario, ANotOwnedHelicopterOffersNoFlight) {
    const MenuRun menu = playMenu("click Canvas/HomePage/Next\nclick Canvas/HomePage/Flight/Play", {}, {"own_money"});
    EXPECT_TRUE(menu.warned("Canvas/HomePage/Flight/Play"));
    EXPECT_EQ(menu.run.of("scene").size(), 1u) << "no world was loaded";
    EXPECT_EQ(menu.ints.at("own_money"), -1) << "nothing was spent";
}

// Paint 3 of the Devezorad (index 2) costs 200 stars; it is reached with the arrows or its slot.
TEST(MainMenuScenario, PaintsArePreviewedBoughtWithStarsAndKeepTheirFinish) {
    const std::string byArrows = "click Canvas/HomePage/Customize\nclick Canvas/CustomizePage/Next\nclick Canvas/CustomizePage/Next\n";
    const std::string bySlot = "click Canvas/HomePage/Customize\nclick Canvas/CustomizePage/Items/Item2\n";
    struct Case {
        std::string name;
        int stars;
        std::string script;
        int starsAfter;
        int bought;      // Devezorad_color_bought_2, -1 for not stored
        int colorIndex;  // helicopter_color_index_Devezorad, -1 for not stored
        float metallic;  // Devezorad_color_metallic_2, -1 for not stored
    };
    const std::vector<Case> cases = {
        {"preview only", 1000, byArrows + "click Canvas/CustomizePage/Back", 1000, -1, -1, -1.0f},
        {"exactly enough", 200, byArrows + "click Canvas/CustomizePage/Buy\nslider Canvas/CustomizePage/Metallic 0.8", 0, 1, 2, 0.8f},
        {"from its slot", 500, bySlot + "click Canvas/CustomizePage/Buy", 300, 1, 2, -1.0f},
        {"one short", 199, bySlot + "click Canvas/CustomizePage/Buy\nclick Canvas/CustomizePage/NoMoneyPopUp/Close", 199, -1, -1, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuRun menu = playMenu(c.script, {{"player_stars", c.stars}},
                                      {"player_stars", "Devezorad_color_bought_2", "helicopter_color_index_Devezorad",
                                       "Devezorad_color_metallic_2"});
        EXPECT_EQ(menu.ints.at("player_stars"), c.starsAfter);
        EXPECT_EQ(menu.ints.at("Devezorad_color_bought_2"), c.bought);
        EXPECT_EQ(menu.ints.at("helicopter_color_index_Devezorad"), c.colorIndex) << "a locked paint is never stored";
        EXPECT_FLOAT_EQ(menu.floats.at("Devezorad_color_metallic_2"), c.metallic);
        EXPECT_TRUE(menu.run.warnings().empty()) << menu.run.warnings().front();
    }
}

// With every paint owned, each arrow press stores the paint it lands on.
TEST(MainMenuScenario, PaintArrowsWrapAtBothEnds) {
    struct Case {
        int stored;
        std::string arrow;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{0, "Previous", 4}, {4, "Next", 0}, {1, "Next", 2}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.arrow);
        std::map<std::string, int> stored{{"helicopter_color_index_Devezorad", c.stored}};
        for (int i = 1; i < 5; ++i) stored["Devezorad_color_bought_" + std::to_string(i)] = 1;
        const MenuRun menu = playMenu("click Canvas/HomePage/Customize\nclick Canvas/CustomizePage/" + c.arrow, stored,
                                      {"helicopter_color_index_Devezorad"});
        EXPECT_EQ(menu.ints.at("helicopter_color_index_Devezorad"), c.expected);
    }
}

// Play starts a job flight and free flight a free one (the mode shows in the death events); the
// death page's menu button comes back to the home page. An advert that is not loaded yet (a
// press right after the start) is reported as failed and the flight goes ahead all the same.
TEST(MainMenuScenario, FlightsStartInTheirModeAndTheDeathPageLeadsBack) {
    const std::string crash = app_test::readFile(std::string(AEROLITH_TEST_DIR) + "/scenarios/world_sea_crash.txt");
    // The crash flight up to the death page, without its retry.
    const std::string flight = crash.substr(0, crash.find("click "));
    struct Case {
        std::string before;
        std::string button;
        std::string mode;
        std::string advert;
    };
    for (const Case& c : std::vector<Case>{{"wait 2", "Play", "Job", "ad_local_shown"}, {"", "FreeMode", "Free", "ad_local_failed"}}) {
        SCOPED_TRACE(c.button);
        const MenuRun menu = playMenu(c.before + "\nclick Canvas/HomePage/Flight/" + c.button + "\nwait 1\n" + flight +
                                          "click World/Canvas/DeathPage/Menu\nwait 2",
                                      {}, {});
        const std::vector<std::string> expected{c.advert, "load_island_City", "die_game_" + c.mode + "_Devezorad",
                                                "crash_WATER_CRASH_Devezorad", "ad_local_shown"};
        EXPECT_EQ(menu.run.gameplayEventNames(), expected);
        std::vector<std::string> scenes;
        for (const nlohmann::json& s : menu.run.of("scene")) scenes.push_back(s["name"]);
        EXPECT_EQ(scenes, (std::vector<std::string>{"OrlenMenu", "World New", "OrlenMenu"}));
        const auto pages = menu.run.of("page");
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back()["name"], "HomePageScript");
        EXPECT_EQ(menu.run.of("sample").back()["timescale"], 1.0) << "the death page's pause ends in the menu";
        EXPECT_TRUE(menu.run.warnings().empty()) << menu.run.warnings().front();
    }
}

}  // namespace

namespace {

// The pause page's way home, and the settings page reached from it in flight: back returns to
// the pause page, menu to the home page, with no advert on the way (the death page's menu shows
// one, the pause page's does not).
TEST(MainMenuScenario, ThePausePageLeadsToSettingsAndBackToTheMenu) {
    const MenuRun menu = playMenu(
        "click Canvas/HomePage/Flight/FreeMode\nwait 6\nclick World/Canvas/GameUI/Pause\nwait 0.5\n"
        "click World/Canvas/PausePage/Settings\nwait 0.5\nclick World/Canvas/SettingsPage/Card/Back\nwait 0.5\n"
        "click World/Canvas/PausePage/Menu\nwait 2",
        {}, {});
    std::vector<std::string> pages;
    for (const nlohmann::json& page : menu.run.of("page")) pages.push_back(page["name"]);
    const auto paused = std::find(pages.begin(), pages.end(), "PausePageScript");
    ASSERT_GE(std::distance(paused, pages.end()), 4) << "the pause button opened the pause page";
    EXPECT_EQ(std::vector<std::string>(paused, paused + 4),
              (std::vector<std::string>{"PausePageScript", "SettingsPageScript", "PausePageScript", "LoadingPageScript"}));
    EXPECT_EQ(pages.back(), "HomePageScript");
    const std::vector<std::string> events = menu.run.gameplayEventNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad_local_shown"), 0) << "no advert on the pause page's way home";
    std::vector<std::string> scenes;
    for (const nlohmann::json& s : menu.run.of("scene")) scenes.push_back(s["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"OrlenMenu", "World New", "OrlenMenu"}));
    EXPECT_EQ(menu.run.of("sample").back()["timescale"], 1.0) << "the pause ends in the menu";
    EXPECT_TRUE(menu.run.warnings().empty()) << menu.run.warnings().front();
}

// Escape on the menu's pages goes back to the home page, as their back buttons do; on the home
// page there is nothing to go back to.
TEST(MainMenuScenario, EscapeGoesBackToTheHomePage) {
    const std::string escape = "key down Escape\nwait 0.1\nkey up Escape\nwait 0.2\n";
    const MenuRun menu = playMenu("click Canvas/HomePage/Customize\nwait 0.2\n" + escape +
                                      "click Canvas/HomePage/Settings\nwait 0.2\n" + escape + escape,
                                  {}, {});
    std::vector<std::string> pages;
    for (const nlohmann::json& page : menu.run.of("page")) pages.push_back(page["name"]);
    const auto customize = std::find(pages.begin(), pages.end(), "CustomizePageScript");
    ASSERT_NE(customize, pages.end());
    EXPECT_EQ(std::vector<std::string>(customize, pages.end()),
              (std::vector<std::string>{"CustomizePageScript", "HomePageScript", "SettingsPageScript", "HomePageScript"}));
    EXPECT_TRUE(menu.run.warnings().empty()) << menu.run.warnings().front();
}

}  // namespace
