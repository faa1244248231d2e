// Pictures of the radar from a real windowed flight, kept under the build folder (artefacts/radar)
// for a person to look at: on the City's pad with its job point and homes, out over open sea
// between the islands, and coming up to the Port, which a new game has not opened. Runs only
// where a display is available (Xvfb in CI). Each picture is read back in the radar's square,
// which the radar's own template places.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "support/GameRun.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::Rgb;

// Colours the radar draws with: the job point's yellow, the homes' blue, the land's green and a
// locked island's grey (which the sea's dark blue, the frame and the needle are not).
bool jobYellow(Rgb c) { return c.r > 200 && c.g > 170 && c.b < 90; }
bool homeBlue(Rgb c) { return c.b > 200 && c.r < 150 && c.g > 140 && c.g < 230; }
bool landGreen(Rgb c) { return c.g > 100 && c.g > c.r + 25 && c.g > c.b + 25; }
bool lockedGrey(Rgb c) {
    return c.r > 85 && c.r < 170 && std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 18;
}
bool nearlyWhite(Rgb c) { return c.r > 205 && c.g > 205 && c.b > 205; }

struct Square {
    int x0, y0, side;
};

// Where the radar sits in a 1280x720 window, from its template: stuck to the top right corner,
// moved by its offset, its side a share of the window's height.
Square radarSquare() {
    const json t = json::parse(app_test::readFile(std::string(AEROLITH_CONTENT_DIR) + "/World/Radar/FreeModeRadar.json"));
    const json& f = t["prefab"]["components"][0]["fields"];
    EXPECT_EQ(f["PositionAlignment"], "RightTop");
    const double side = f["RelationalSize"].get<double>() * testing_support::kShotHeight;
    return {static_cast<int>(testing_support::kShotWidth - side + f["PositionOffset"][0].get<double>()),
            static_cast<int>(f["PositionOffset"][1].get<double>()), static_cast<int>(side)};
}

// Pixels of the square inside its frame that look so; `needle` leaves out the compass needle,
// whose edges blend its white into whatever lies under it.
int countInRadar(const platform::Image& image, const Square& s, bool (*looks)(Rgb), bool needle = true) {
    constexpr int kFrame = 8;
    const int kNeedle = needle ? 30 : 0;
    int found = 0;
    for (int y = s.y0 + kFrame; y < s.y0 + s.side - kFrame; ++y) {
        for (int x = s.x0 + kFrame; x < s.x0 + s.side - kFrame; ++x) {
            const int dx = x - (s.x0 + s.side / 2), dy = y - (s.y0 + s.side / 2);
            if (dx * dx + dy * dy < kNeedle * kNeedle) continue;
            if (looks(testing_support::at(image, x, y))) ++found;
        }
    }
    return found;
}

TEST(RadarScreenshots, TheRadarOverTheCityTheSeaAndALockedIsland) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    app_test::TempDir dir;
    const fs::path out = testing_support::artefactFolder("radar");
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    // Out past the City's coast, the first point is well away from every island; the next two are
    // 1.1 km and 0.6 km from the Port's middle, its coast 0.4 km out from there.
    const std::string script = "wait 2.5\n" + shot("city") + "fly to 1500 100 860 200\n" + shot("open-sea") +
                               "fly to 2550 90 1458 200\nwait 0.5\n" + shot("locked-island") +
                               "fly to 3000 90 1713 200\n" + shot("locked-island-near") + "quit\n";
    app_test::writeFile(dir / "shots.txt", script);
    // The fastest helicopter of the fleet, so that the flight out is short.
    testing_support::storeInts(dir / "prefs.sqlite3", {{"current_helicopter_type", 9}});
    // Frames step by a fixed quarter second: the flight is long, and only its pictures matter.
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--scene", "World New", "--mode", "Free", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window",
         testing_support::kShotWindow, "--frame-dt", "0.25", "--prefs", (dir / "prefs.sqlite3").string(), "--script",
         (dir / "shots.txt").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Square radar = radarSquare();

    const auto city = testing_support::readShot(out / "city.png", 16u);
    ASSERT_TRUE(city);
    EXPECT_GT(countInRadar(*city, radar, landGreen), 400) << "the City's land";
    EXPECT_GT(countInRadar(*city, radar, jobYellow, false), 20) << "its job point";
    EXPECT_GT(countInRadar(*city, radar, homeBlue, false), 10) << "its homes";
    EXPECT_EQ(countInRadar(*city, radar, lockedGrey), 0) << "the City is open";

    const auto sea = testing_support::readShot(out / "open-sea.png", 16u);
    ASSERT_TRUE(sea);
    EXPECT_EQ(countInRadar(*sea, radar, landGreen), 0);
    EXPECT_EQ(countInRadar(*sea, radar, lockedGrey), 0);
    EXPECT_EQ(countInRadar(*sea, radar, jobYellow), 0);

    const auto locked = testing_support::readShot(out / "locked-island.png", 16u);
    ASSERT_TRUE(locked);
    const int edge = countInRadar(*locked, radar, lockedGrey);
    EXPECT_GT(edge, 100) << "the Port's coast, grey";
    EXPECT_EQ(countInRadar(*locked, radar, landGreen), 0);
    // The word that it is locked, and the line under it, left of their texts.
    EXPECT_TRUE(nearlyWhite(testing_support::at(*locked, 360, 282)));
    EXPECT_TRUE(nearlyWhite(testing_support::at(*locked, 372, 331)));

    const auto near = testing_support::readShot(out / "locked-island-near.png", 16u);
    ASSERT_TRUE(near);
    EXPECT_GT(countInRadar(*near, radar, lockedGrey), 2 * edge) << "more of the Port, closer";
}

}  // namespace
