// Pictures of the main menu's pages from a real windowed run in every window size the pages
// must fit, kept under the build folder (artefacts/menu/<window>) for a person to look at. Runs
// only where a display is available (Xvfb in CI); each picture must be the window's size, not
// blank, and show its page's own widgets where the scaled layout puts them in that window.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::gold;
using testing_support::green;
using testing_support::Rgb;

bool orange(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 180 && c.b < 90; }
bool white(Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; }
// The last paint of the first helicopter: a dark olive.
bool olive(Rgb c) { return c.g > c.r && c.g > c.b + 30 && c.g < 160; }
// The loading cover's night blue.
bool night(Rgb c) { return c.r < 40 && c.g < 40 && c.b < 60 && c.b > c.r; }

class MenuScreenshots : public testing::TestWithParam<testing_support::ShotSize> {};

TEST_P(MenuScreenshots, EveryMenuPageFitsTheWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    const testing_support::ShotSize size = GetParam();
    app_test::TempDir dir;
    const fs::path out = testing_support::artefactFolder("menu/" + size.window());
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    const std::string script = "wait 2\n" + shot("home") +
                               "click Canvas/HomePage/Customize\nwait 1\n" + shot("customize") +
                               "slider Canvas/CustomizePage/Metallic 1\nwait 0.5\n" + shot("metal") +
                               "click Canvas/CustomizePage/Back\nwait 0.5\nclick Canvas/HomePage/Settings\nwait 1\n" +
                               shot("settings") +
                               "click Canvas/SettingsPage/Card/Back\nwait 0.5\nclick Canvas/HomePage/Flight/FreeMode\n" +
                               shot("loading") + "quit\n";
    app_test::writeFile(dir / "shots.txt", script);
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--scene", "OrlenMenu", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window", size.window(), "--prefs",
         (dir / "prefs.sqlite3").string(), "--script", (dir / "shots.txt").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct Expect {
        std::string name;
        // A pixel of the page's own look: a point of the window in fractions of its size, and
        // canvas units from there.
        double fx, fy, dx, dy;
        bool (*looks)(Rgb);
    };
    const std::vector<Expect> pictures = {
        {"home", 1, 0, -363, 46, gold},        // the star of the star count, at the top right
        {"home", 1, 1, -173, -143, green},     // the play button, at the bottom right
        {"customize", 0.5, 1, -377, -118, white},  // the first paint of the row
        {"customize", 0.5, 1, 190, -135, olive},   // and the last, beside its lock
        {"customize", 1, 0, -363, 46, gold},
        {"settings", 0.5, 0.5, -8, -170, orange},  // the chosen graphics quality, beside its name
        {"loading", 0, 0, 10, 10, night},
    };
    for (const Expect& e : pictures) {
        SCOPED_TRACE(e.name);
        const auto image = testing_support::readShot(out / (e.name + ".png"), e.name == "loading" ? 2u : 16u, size);
        ASSERT_TRUE(image);
        const auto [x, y] = size.at(e.fx, e.fy, e.dx, e.dy);
        const Rgb c = testing_support::at(*image, x, y);
        EXPECT_TRUE(e.looks(c)) << c.r << "," << c.g << "," << c.b << " at " << x << "," << y;
    }

    // A full metal paint shows the sky it reflects: the showcase helicopter's cabin side stays
    // light, where a metal with nothing to reflect turns almost black. The 3D picture scales with
    // the window's height.
    const auto metal = testing_support::readShot(out / "metal.png", 16u, size);
    ASSERT_TRUE(metal);
    const double k = size.height / 720.0;
    const int x = static_cast<int>(size.width / 2 - 40 * k), y = static_cast<int>(size.height / 2 - 40 * k);
    const Rgb c = testing_support::at(*metal, x, y);
    EXPECT_GT(c.r + c.g + c.b, 220) << c.r << "," << c.g << "," << c.b << " at " << x << "," << y;
    EXPECT_GT(c.b, c.r) << "the blue of the sky, not the white of the paint";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, MenuScreenshots, testing::ValuesIn(testing_support::shotSizes()),
                         testing_support::sizeName);

}  // namespace
