// The fixed-wing yoke and throttle lever on the flight display, pictured from a real windowed run
// and kept under the build folder (artefacts/input) for a person to look at. Runs only where a
// display is available (Xvfb in CI).
//
// No aeroplane flies in the world yet that this run could take, so it plays the world with its
// content as shipped but for one value: the switch of the controls is told that the helicopter's
// camera changer marks an aeroplane. Everything else (the layout, the mouse on the yoke, the keys
// on the lever, the helicopter's sticks put away) is what a pilot of an aeroplane gets.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Rgb;

// The accent orange of the yoke's hub and the lever's grip.
bool accent(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 180 && c.b < 90; }

// Whether the accent shows within a few pixels above or below a point: the lever's grip is a thin
// line, and a frame more or less of the keys moves it a pixel or two.
bool accentNear(const platform::Image& image, int x, int y) {
    for (int dy = -8; dy <= 8; ++dy) {
        if (accent(testing_support::at(image, x, y + dy))) return true;
    }
    return false;
}

// The shipped content, with the world scene replaced by one whose controls switch reads the
// helicopter as an aeroplane.
fs::path contentWithPlaneControlsShown(const fs::path& dir) {
    const fs::path content = dir / "content";
    fs::create_directories(content / "Scenes");
    for (const auto& entry : fs::directory_iterator(AEROLITH_CONTENT_DIR)) {
        if (entry.path().filename() != "Scenes") fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(AEROLITH_CONTENT_DIR) / "Scenes")) {
        if (entry.path().filename() != "World New.json") fs::create_symlink(entry.path(), content / "Scenes" / entry.path().filename());
    }
    std::string scene = app_test::readFile(fs::path(AEROLITH_CONTENT_DIR) / "Scenes" / "World New.json");
    const std::string world = R"({"instance": "World/World"})";
    const size_t at = scene.find(world);
    EXPECT_NE(at, std::string::npos) << "the world scene no longer places World/World as this test expects";
    if (at != std::string::npos) {
        scene.replace(at, world.size(),
                      R"({"instance": "World/World", "overrides": [{"object": "Canvas/GameUI/Sticks/PlaneControls",)"
                      R"( "class": "PlaneControlsSwitch", "fields": {"flownClass": "ChangeCameras"}}]})");
    }
    app_test::writeFile(content / "Scenes" / "World New.json", scene);
    return content;
}

TEST(PlaneControlsPicture, TheYokeAndTheLeverOnTheDisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    app_test::TempDir dir;
    const fs::path content = contentWithPlaneControlsShown(dir.path());
    const fs::path out = testing_support::artefactFolder("input");
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    // The yoke's middle is 175, 170 canvas units from the bottom left, the lever's 120, 195 from
    // the bottom right; at 1280x720 a canvas unit is a pixel.
    const std::string script = "wait 2.5\n" + shot("rest") +
                               "mouse down 175 550\nmouse move 205 520\nmouse move 215 510\nkey down W\nwait 1.5\n" +
                               shot("held") + "key up W\nmouse up\nwait 1.5\n" + shot("let-go") + "quit\n";
    app_test::writeFile(dir / "shots.txt", script);
    const app_test::ProcessResult run = app_test::runAerolith(
        // Fixed frames: a busy machine draws slowly, and the keys' push on the lever is timed.
        {"--scene", "World New", "--mode", "Free", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--frame-dt",
         "0.02", "--window", "1280x720", "--content", content.string(), "--prefs", (dir / "prefs.sqlite3").string(), "--script",
         (dir / "shots.txt").string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct Expect {
        std::string shot;
        int x, y;  // window pixels, y down
        bool shows;
        std::string what;
    };
    const Expect yokeLooks[] = {
        {"rest", 175, 550, true, "the yoke's hub at rest"},
        {"held", 215, 510, true, "the yoke's hub under the mouse"},
        {"held", 175, 550, false, "nothing orange where the hub was"},
        {"let-go", 175, 550, true, "the yoke back at rest"},
    };
    for (const Expect& e : yokeLooks) {
        SCOPED_TRACE(e.shot + ": " + e.what);
        const auto image = testing_support::readShot(out / (e.shot + ".png"), 16u);
        ASSERT_TRUE(image);
        EXPECT_EQ(accentNear(*image, e.x, e.y), e.shows) << "at " << e.x << "," << e.y << "; see " << out / (e.shot + ".png");
    }
    // The lever's grip, found down its column: at rest 195 units up; W held for 1.5 s at half the
    // range a second pushes it three quarters of its 158 units of travel up; let go, it stays.
    auto gripRow = [&](const std::string& name) {
        const auto image = testing_support::readShot(out / (name + ".png"), 16u);
        if (!image) return -1;
        for (int y = 300; y < 700; ++y) {
            if (accent(testing_support::at(*image, 1160, y))) return y;
        }
        return -1;
    };
    const int rest = gripRow("rest"), held = gripRow("held"), letGo = gripRow("let-go");
    EXPECT_NEAR(rest, 525, 4);
    EXPECT_NEAR(held, 525 - 0.75 * 158, 15);
    EXPECT_NEAR(letGo, held, 15) << "the keys keep the lever where they left it";
    EXPECT_GT(letGo, 0);
}

}  // namespace
