// Pictures of levels from real windowed runs on the test layout (LevelContent.h), each in its own
// aeroplane, kept under the build folder (artefacts/levels) for a person to look at: a mission's
// gates ahead of the start, the level timer in its warning and problem colours and the death page
// once it has run out, the finish zone ahead on its pad, the win page, and the missions and
// training page of the main menu. Runs only where a display is available
// (Xvfb in CI); each picture must be the window's size, not blank, and show what it was taken for.
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "LevelContent.h"
#include "support/GameRun.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Rgb;

// The level checkpoint's amber ring against the sky, which it tints warm however the light falls on
// it: nothing else above the horizon (sky, clouds, the display's panels) is redder than blue.
bool ring(Rgb c) { return c.r > 150 && c.r > c.b + 40; }
bool warningText(Rgb c) { return c.r > 200 && c.g > 130 && c.g < 210 && c.b < 80; }
bool problemText(Rgb c) { return c.r > 200 && c.g < 110 && c.b < 110; }
bool zoneGreen(Rgb c) { return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 30; }
bool starGold(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 90; }

int countIn(const platform::Image& image, int x0, int y0, int x1, int y1, bool (*looks)(Rgb)) {
    int found = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) found += looks(testing_support::at(image, x, y)) ? 1 : 0;
    }
    return found;
}

void shoot(const app_test::TempDir& dir, std::vector<std::string> args, const std::string& script,
           const std::map<std::string, int>& stored = {}) {
    app_test::writeFile(dir / "shots.txt", script);
    const auto prefs = dir / "prefs.sqlite3";
    testing_support::storeInts(prefs, stored);
    for (const std::string& a : {std::string("--content"), levels_testing::levelContent(dir).string(), std::string("--seed"),
                                 std::string("7"), std::string("--clock"), std::string("2026-06-01T10:30:00"),
                                 std::string("--window"), std::string(testing_support::kShotWindow), std::string("--frame-dt"),
                                 std::string("0.0222222"), std::string("--prefs"), prefs.string(), std::string("--script"),
                                 (dir / "shots.txt").string()}) {
        args.push_back(a);
    }
    const app_test::ProcessResult run = app_test::runAerolith(args, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(LevelScreenshots, LevelsAndTheirPagesAsAPlayerSeesThem) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    const fs::path out = testing_support::artefactFolder("levels");
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    {
        app_test::TempDir dir;
        shoot(dir, {"--scene", "World New", "--mode", "Mission", "--level", "0"}, "wait 2\n" + shot("checkpoints") + "quit\n");
    }
    {
        // Mission 1's gate is passed where the aeroplane appears; the win page follows a second later.
        app_test::TempDir dir;
        shoot(dir, {"--scene", "World New", "--mode", "Mission", "--level", "1"}, "wait 3\n" + shot("win-page") + "quit\n");
    }
    {
        // "25 - CheckPoints": 30 s for three stars and 30 s on the clock, so the stars go at once.
        app_test::TempDir dir;
        shoot(dir, {"--scene", "World New", "--mode", "Mission", "--level", "24"},
              "wait 2\n" + shot("timer-warning") + "wait 7\n" + shot("timer-problem") + "wait 26\n" + shot("death-time") +
                  "quit\n");
    }
    {
        app_test::TempDir dir;
        shoot(dir, {"--scene", "World New", "--mode", "Training", "--level", "8"},
              "wait 2\n" + shot("finish-zone") + "quit\n");
    }
    {
        app_test::TempDir dir;
        shoot(dir, {"--scene", "OrlenMenu"},
              "wait 2\nclick Canvas/HomePage/Missions\nwait 0.5\n" + shot("missions-page") + "quit\n",
              {{"player_achievedMission", 5}, {"level_stars_count_0", 3}, {"level_stars_count_1", 2},
               {"level_stars_count_2", 3}, {"level_stars_count_3", 1}, {"level_stars_count_takeoff_0", 3},
               {"training_current_level_for_takeoff", 1}});
    }

    const testing_support::ShotSize size{testing_support::kShotWidth, testing_support::kShotHeight};
    const auto timerBand = [&](const platform::Image& image, bool (*looks)(Rgb)) {
        const auto [x0, y0] = size.at(0.5, 0.0, -75, 88);
        const auto [x1, y1] = size.at(0.5, 0.0, 75, 134);
        return countIn(image, x0, y0, x1, y1, looks);
    };
    const struct {
        const char* name;
        std::function<void(const platform::Image&)> check;
    } pictures[] = {
        {"checkpoints", [](const platform::Image& image) { EXPECT_GT(countIn(image, 320, 40, 960, 190, ring), 2000); }},
        {"timer-warning", [&](const platform::Image& image) { EXPECT_GT(timerBand(image, warningText), 30); }},
        {"timer-problem", [&](const platform::Image& image) { EXPECT_GT(timerBand(image, problemText), 30); }},
        {"death-time",
         [&](const platform::Image& image) {
             const auto [x0, y0] = size.at(0.5, 0.5, -200, -176);  // the title's band
             const auto [x1, y1] = size.at(0.5, 0.5, 200, -124);
             EXPECT_GT(countIn(image, x0, y0, x1, y1, problemText), 100) << "TIME IS UP";
         }},
        {"finish-zone", [](const platform::Image& image) { EXPECT_GT(countIn(image, 500, 200, 1280, 720, zoneGreen), 2000); }},
        {"win-page",
         [&](const platform::Image& image) {
             const auto [x0, y0] = size.at(0.5, 0.5, -130, -90);  // the three stars
             const auto [x1, y1] = size.at(0.5, 0.5, 130, -14);
             EXPECT_GT(countIn(image, x0, y0, x1, y1, starGold), 1500);
         }},
        {"missions-page",
         [&](const platform::Image& image) {
             const auto [x0, y0] = size.at(0.5, 0.5, -530, -200);  // the first row of missions
             const auto [x1, y1] = size.at(0.5, 0.5, 70, -160);
             EXPECT_GT(countIn(image, x0, y0, x1, y1, starGold), 200) << "the stars earned";
         }},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto image = testing_support::readShot(out / (std::string(p.name) + ".png"), 16u, size);
        ASSERT_TRUE(image);
        p.check(*image);
    }
}

}  // namespace
