// Pictures of the in-flight display and the world's pages from a real windowed run, kept under
// the build folder (artefacts/hud/<window>) for a person to look at, in every window size the
// pages must fit. Runs only where a display is available (Xvfb in CI); each picture must be the
// window's size, not blank, and show the page it was taken for at its place in that window.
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

// Gold in shadow: the coin's picture darkens the inside of its rim. A flat coin is bright there,
// and its darker outline is redder.
bool shadedGold(Rgb c) { return c.r > 110 && c.r < 200 && c.g > 0.72 * c.r && c.b < 60; }

class HudScreenshots : public testing::TestWithParam<testing_support::ShotSize> {};

TEST_P(HudScreenshots, TheDisplayAndThePagesAsAPlayerSeesThem) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    const testing_support::ShotSize size = GetParam();
    app_test::TempDir dir;
    const fs::path out = testing_support::artefactFolder("hud/" + size.window());
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    // The sea-crash route, with a pause in the climb.
    const std::string script = "wait 2.5\n" + shot("pad") +
                               "key down Up\nwait 8\n" + shot("flight") +
                               "click World/Canvas/GameUI/Pause\nwait 0.5\n" + shot("pause") +
                               "click World/Canvas/PausePage/Continue\nwait 1\nkey up Up\n"
                               "key down S\nwait 4\nkey up S\nkey down Down\nwait 6\nkey up Down\nwait 1.5\n" +
                               shot("death") + "click World/Canvas/DeathPage/Retry\n" + shot("retry") + "wait 2.5\n" +
                               shot("again") + "quit\n";
    app_test::writeFile(dir / "shots.txt", script);
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--scene", "World New", "--mode", "Free", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window",
         size.window(), "--prefs", (dir / "prefs.sqlite3").string(), "--script",
         (dir / "shots.txt").string()},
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
        {"pad", 0, 0, 33, 41, gold},        // the coin icon at the top left
        {"pad", 0, 0, 32, 30, shadedGold},  // its picture, not only its colour
        {"flight", 0, 0, 33, 41, gold},
        {"pause", 0.5, 0.5, -80, -120, green},  // the continue button
        {"death", 0.5, 0.5, -80, 64, green},   // the retry button
        {"retry", 0, 0, 0, 0, nullptr},        // the next world's cover: only the size and colours
        {"again", 0, 0, 33, 41, gold},
    };
    for (const Expect& e : pictures) {
        SCOPED_TRACE(e.name);
        const auto image = testing_support::readShot(out / (e.name + ".png"), e.looks ? 16u : 2u, size);
        ASSERT_TRUE(image);
        if (e.looks) {
            const auto [x, y] = size.at(e.fx, e.fy, e.dx, e.dy);
            const Rgb c = testing_support::at(*image, x, y);
            EXPECT_TRUE(e.looks(c)) << c.r << "," << c.g << "," << c.b << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, HudScreenshots, testing::ValuesIn(testing_support::shotSizes()),
                         testing_support::sizeName);

}  // namespace
