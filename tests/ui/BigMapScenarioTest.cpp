// The big map as a player meets it, through the built game: buying the Port from the home page's
// map and flying there next, or finding the money short; and pictures of the map in a window,
// kept under the build folder (artefacts/map/<window>) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "platform/prefs/PreferencesStore.h"
#include "support/GameRun.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;
using testing_support::Rgb;
using testing_support::TempDir;

constexpr const char* kBuyPort =
    "wait 0.3\nclick Canvas/HomePage/Map\nwait 0.2\nclick Canvas/MapPage/Body/Picture/Port\nwait 0.2\n"
    "click Canvas/MapPage/Body/Info/Locked/Unlock\nwait 0.2\nclick Canvas/MapPage/Back\nwait 0.2\n"
    "click Canvas/HomePage/Flight/Play\nwait 6\nquit\n";

bool hasEvent(const GameRun& run, const std::string& name) {
    const auto names = run.eventNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The Port costs 12000 coins and 150 stars; with both, both fall by the price, the island is
// stored as open and the next world streams it in. One currency short changes nothing, and the
// next world leaves the Port out.
TEST(BigMapScenario, BuyingThePortFromTheHomePagesMap) {
    struct Case {
        int coins, stars;
        bool bought;
    };
    for (const Case& c : std::vector<Case>{{12500, 160, true}, {12500, 149, false}, {11999, 900, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.stars) + " stars");
        TempDir dir;
        app_test::writeFile(dir / "script.txt", kBuyPort);
        const GameRun run = testing_support::play(dir, {"--scene", "OrlenMenu", "--script", (dir / "script.txt").string()},
                                                  {{"own_money", c.coins}, {"player_stars", c.stars}});
        platform::PreferencesStore store(dir / "prefs.sqlite3");
        EXPECT_EQ(store.getInt("own_money", -1), c.bought ? c.coins - 12000 : c.coins);
        EXPECT_EQ(store.getInt("player_stars", -1), c.bought ? c.stars - 150 : c.stars);
        EXPECT_EQ(store.getInt("island_unlocked_Port", 0), c.bought ? 1 : 0);
        // Back on the map returns to the page it was opened from, whatever happened there.
        std::vector<std::string> pages;
        for (const nlohmann::json& page : run.of("page")) pages.push_back(page["name"]);
        const auto map = std::find(pages.begin(), pages.end(), "MapBigScript");
        ASSERT_NE(map, pages.end());
        ASSERT_NE(map + 1, pages.end());
        EXPECT_EQ(*(map + 1), "HomePageScript");
        ASSERT_EQ(run.of("scene").size(), 2u) << "the flight started";
        EXPECT_TRUE(hasEvent(run, "load_island_City"));
        EXPECT_EQ(hasEvent(run, "load_island_Port"), c.bought) << "the Port's loader is active in the world";
        EXPECT_TRUE(run.warnings().empty()) << run.warnings().front();
    }
}

// Escape closes an open island panel first and leaves the map with the next press, back to the
// page it was opened from.
TEST(BigMapScenario, TheBackKeyClosesThePanelThenTheMap) {
    TempDir dir;
    app_test::writeFile(dir / "script.txt",
                        "wait 0.3\nclick Canvas/HomePage/Map\nwait 0.2\nclick Canvas/MapPage/Body/Picture/Rocky\nwait 0.2\n"
                        "key down Escape\nwait 0.1\nkey up Escape\nwait 0.2\nclick Canvas/MapPage/Body/Info/Close\n"
                        "key down Escape\nwait 0.1\nkey up Escape\nwait 0.2\nquit\n");
    const GameRun run = testing_support::play(dir, {"--scene", "OrlenMenu", "--script", (dir / "script.txt").string()});
    const auto warnings = run.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find("Info/Close"), std::string::npos) << "the first press closed the panel";
    const auto pages = run.of("page");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back()["name"], "HomePageScript") << "the second left the map";
}

bool amber(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 140; }
bool dark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 70; }

class BigMapScreenshots : public testing::TestWithParam<testing_support::ShotSize> {};

// The map with every island but the City locked, the panel of the locked Port and, once bought,
// of the open Port.
TEST_P(BigMapScreenshots, TheMapAndItsPanels) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    const testing_support::ShotSize size = GetParam();
    TempDir dir;
    const fs::path out = testing_support::artefactFolder("map/" + size.window());
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    const std::string script = "wait 1\nclick Canvas/HomePage/Map\nwait 0.5\n" + shot("map") +
                               "click Canvas/MapPage/Body/Picture/Port\nwait 0.3\n" + shot("locked_panel") +
                               "click Canvas/MapPage/Body/Info/Locked/Unlock\nwait 0.3\n" + shot("open_panel") + "quit\n";
    app_test::writeFile(dir / "shots.txt", script);
    testing_support::storeInts(dir / "prefs.sqlite3", {{"own_money", 20000}, {"player_stars", 200}});
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--scene", "OrlenMenu", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window", size.window(),
         "--frame-dt", "0.0222", "--prefs", (dir / "prefs.sqlite3").string(), "--script", (dir / "shots.txt").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct Expect {
        std::string name;
        double dx, dy;  // canvas units from the middle of the page's body, y down
        bool (*looks)(Rgb);
        const char* what;
    };
    const std::vector<Expect> looks = {
        // The Port's button sits 197 units right of and 113 above the picture's centre, which
        // is 262 left of the body's; its padlock's body is a little right of it.
        {"map", -262 + 197 + 6, -113, amber, "the padlock on the locked Port"},
        // The panel's centre is 330 right of the body's, its unlock button 260 below that (beside the
        // button's word).
        {"locked_panel", 330 + 90, 260, testing_support::green, "the unlock button"},
        {"open_panel", 330 + 90, 260, dark, "no unlock button on the open island"},
    };
    for (const Expect& e : looks) {
        SCOPED_TRACE(e.name + ": " + e.what);
        const auto image = testing_support::readShot(out / (e.name + ".png"), 16u, size);
        ASSERT_TRUE(image);
        // The body (1180 units of map and panel with a margin of 20 each side, 30 below the
        // middle) shrinks to fit a narrow window, keeping its margin.
        const double k = std::min(size.scale(), size.width / 1220.0);
        const int x = static_cast<int>(std::lround(0.5 * size.width + e.dx * k));
        const int y = static_cast<int>(std::lround(0.5 * size.height + (30.0 + e.dy) * k));
        const Rgb c = testing_support::at(*image, x, y);
        EXPECT_TRUE(e.looks(c)) << c.r << "," << c.g << "," << c.b << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, BigMapScreenshots,
                         testing::Values(testing_support::ShotSize{1280, 720}, testing_support::ShotSize{800, 600}),
                         testing_support::sizeName);

}  // namespace
