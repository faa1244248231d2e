// Pictures of the in-flight display and the world's pages from a real windowed run, kept under
// the build folder (artefacts/hud) for a person to look at. Runs only where a display is
// available (Xvfb in CI); each picture must be the window's size, not blank, and show the page
// it was taken for at its place.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "platform/RendererImage.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb at(const platform::Image& image, int x, int y) {
    const uint32_t p = image.pixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff)};
}

bool gold(Rgb c) { return c.r > 200 && c.g > 140 && c.b < 110; }
bool green(Rgb c) { return c.g > 130 && c.g > c.r + 50 && c.g > c.b + 30; }

TEST(HudScreenshots, TheDisplayAndThePagesAsAPlayerSeesThem) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    app_test::TempDir dir;
    const fs::path out = fs::path(AEROLITH_BINARY_DIR) / "artefacts" / "hud";
    fs::create_directories(out);
    auto shot = [&](const std::string& name) { return "screenshot " + (out / (name + ".png")).string() + "\nwait 0.1\n"; };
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
        {"--scene", "World New", "--mode", "Free", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window", "1280x720",
         "--prefs", (dir / "prefs.sqlite3").string(), "--script", (dir / "shots.txt").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct Expect {
        std::string name;
        int x, y;  // a pixel of the page's own look
        bool (*looks)(Rgb);
    };
    const std::vector<Expect> pictures = {
        {"pad", 33, 41, gold},        // the coin icon at the top left
        {"flight", 33, 41, gold},
        {"pause", 560, 275, green},   // the continue button
        {"death", 560, 424, green},   // the retry button
        {"retry", -1, -1, nullptr},   // the next world's cover: only the size and colours
        {"again", 33, 41, gold},
    };
    for (const Expect& e : pictures) {
        SCOPED_TRACE(e.name);
        std::string error;
        const auto image = platform::readPng(out / (e.name + ".png"), error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, 1280);
        EXPECT_EQ(image->height, 720);
        std::set<uint32_t> colours;
        for (int y = 0; y < image->height; y += 16) {
            for (int x = 0; x < image->width; x += 16) colours.insert(image->pixel(x, y));
        }
        EXPECT_GE(colours.size(), e.looks ? 16u : 2u) << "a blank picture";
        if (e.looks) {
            const Rgb c = at(*image, e.x, e.y);
            EXPECT_TRUE(e.looks(c)) << c.r << "," << c.g << "," << c.b << " at " << e.x << "," << e.y;
        }
    }
}

}  // namespace
