// The sea towards the sun, from a real windowed flight kept under the build folder
// (artefacts/sea) for a person to look at. Runs only where a display is available (Xvfb in CI).
// The sun's reflection must be a glow that fades into the water, not a patch clipped to white.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;

TEST(SeaScreenshots, TheSunOnTheSeaIsAGlowNotAWhitePatch) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    app_test::TempDir dir;
    const fs::path picture = testing_support::artefactFolder("sea") / "towards-the-sun.png";
    // From the City's pad out over the water, heading for the sun (it stands south-west of the
    // pad and 36 degrees up), so the chase camera sees its reflection below the helicopter.
    app_test::writeFile(dir / "shot.txt", "wait 2\nfly to -300 60 -415 150\n" + testing_support::screenshotLines(picture) + "quit\n");
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--scene", "World New", "--mode", "Free", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window",
         testing_support::kShotWindow, "--prefs", (dir / "prefs.sqlite3").string(), "--script", (dir / "shot.txt").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto image = testing_support::readShot(picture, 16);
    ASSERT_TRUE(image);
    // The lower half is sea and the reflection; a clipped highlight fills a few percent of it with
    // near-white, a tone-mapped one stays below.
    size_t white = 0, counted = 0;
    for (int y = image->height / 2; y < image->height; y += 2) {
        for (int x = 0; x < image->width; x += 2, ++counted) {
            const testing_support::Rgb c = testing_support::at(*image, x, y);
            if (std::min({c.r, c.g, c.b}) >= 235) ++white;
        }
    }
    EXPECT_LT(static_cast<double>(white) / static_cast<double>(counted), 0.005) << white << " near-white samples";
    // The highlight is still there: the water under the helicopter is far brighter than the sea's colour.
    const testing_support::Rgb glow = testing_support::at(*image, 640, 550);
    EXPECT_GT(glow.b, 200) << glow.r << "," << glow.g << "," << glow.b;
}

}  // namespace
