// Pictures of jobs from real windowed runs, kept under the build folder (artefacts/contracts) for
// a person to look at: the contracts page at the City's Harbour Front point, its checkpoint
// course seen from the chase camera, the finished page after the course, a water tank hanging
// under the helicopter and the failed page after it is let go off its drop zone. Runs only where
// a display is available (Xvfb in CI); each picture must be the window's size, not blank, and
// show what it was taken for.
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "support/GameRun.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::green;
using testing_support::Rgb;

// The gate to fly through next, lit amber over the city (the others are a pale blue too close to
// the sky's to tell apart).
bool nextGate(Rgb c) { return c.r > 130 && c.r < 200 && c.g > 0.7 * c.r && c.g < 0.86 * c.r && c.b < 0.55 * c.r; }
// The water tank's metal, blue with the sky it reflects, against sand and grey streets.
bool metal(Rgb c) { return c.b > 140 && c.b > c.r + 20 && c.b >= c.g + 10; }
// The failed page's title.
bool failedRed(Rgb c) { return c.r > 200 && c.g < 150 && c.b < 130; }

// How many pixels of a rectangle of the picture (window pixels, y down) look like `looks`.
int countIn(const platform::Image& image, int x0, int y0, int x1, int y1, bool (*looks)(Rgb)) {
    int found = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) found += looks(testing_support::at(image, x, y)) ? 1 : 0;
    }
    return found;
}

// Resuming on the Harbour Front point, where this seed offers the Skyline Climb and the water
// tank beside the pad.
testing_support::GameRun shoot(const app_test::TempDir& dir, const std::string& script) {
    app_test::writeFile(dir / "shots.txt", script);
    const auto prefs = dir / "prefs.sqlite3";
    testing_support::storeInts(prefs, {{"load_position_island", 0}, {"load_position_index", 1}});
    const auto trace = dir / "trace.jsonl";
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--scene", "World New", "--mode", "Job", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--window",
         testing_support::kShotWindow, "--frame-dt", "0.0222222", "--prefs", prefs.string(), "--trace", trace.string(),
         "--script", (dir / "shots.txt").string()},
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    testing_support::GameRun game;
    game.records = app_test::readTrace(trace);
    return game;
}

std::vector<std::string> jobSteps(const testing_support::GameRun& run) {
    std::vector<std::string> events;
    for (const nlohmann::json& c : run.of("contract")) {
        if (c["event"] != "checkpoint") events.push_back(c["event"]);
    }
    return events;
}

TEST(ContractScreenshots, TheJobsAsAPlayerSeesThem) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    const fs::path out = testing_support::artefactFolder("contracts");
    auto shot = [&](const std::string& name) { return testing_support::screenshotLines(out / (name + ".png")); };
    const testing_support::ShotSize size{testing_support::kShotWidth, testing_support::kShotHeight};

    {
        // The page, then the course flown gate by gate, with a look from beside the course
        // after the first gate: the next one beside the helicopter, the rest beyond.
        app_test::TempDir dir;
        const auto run = shoot(dir, "wait 3\n" + shot("contracts-page") +
                                        "click World/Canvas/ContractsPage/TakeCheckpoints\n"
                                        "fly to -120 30 -100 70\nfly to -106 50 -140 40\nwait 1.5\n" +
                                        shot("course") +
                                        "fly to -120 45 -180 70\nfly to -120 60 -260 70\nfly to -120 65 -340 70\n"
                                        "fly to -40 70 -340 70\nfly to 40 60 -340 70\nfly to 40 55 -420 70\n"
                                        "fly to 120 45 -420 70\nwait 1\n" +
                                        shot("finished") + "quit\n");
        EXPECT_EQ(jobSteps(run), (std::vector<std::string>{"offered", "taken", "finished"}));
    }
    {
        // The tank caught from the pad, lifted clear, and let go beside it.
        app_test::TempDir dir;
        const auto run = shoot(dir, "wait 3\nclick World/Canvas/ContractsPage/TakeTransport\nwait 0.5\n"
                                    "key down C\nwait 0.1\nkey up C\nwait 5\n"
                                    "fly to -148 22 -38 30\nwait 2\n" +
                                        shot("cargo") + "key down C\nwait 0.1\nkey up C\nwait 1\n" + shot("failed") +
                                        "quit\n");
        EXPECT_EQ(jobSteps(run), (std::vector<std::string>{"offered", "taken", "hooked", "failed"}));
    }

    struct Expect {
        std::string name;
        std::function<void(const platform::Image&)> check;
    };
    const auto [w, h] = std::pair{size.width, size.height};
    const std::vector<Expect> pictures = {
        {"contracts-page",
         [&](const platform::Image& image) {
             // Both TAKE buttons, beside the text on them.
             for (const double dx : {-150.0 - 70.0, 150.0 - 70.0}) {
                 const auto [x, y] = size.at(0.5, 0.5, dx, 100);
                 const Rgb c = testing_support::at(image, x, y);
                 EXPECT_TRUE(green(c)) << dx << ": " << c.r << "," << c.g << "," << c.b;
             }
         }},
        {"course",
         [&](const platform::Image& image) {
             // The next gate, right of the helicopter, left of the radar.
             EXPECT_GT(countIn(image, 860, 150, 1060, 430, nextGate), 1000);
         }},
        {"finished",
         [&](const platform::Image& image) {
             const auto [x, y] = size.at(0.5, 0.5, -80, 130);  // the continue button
             const Rgb c = testing_support::at(image, x, y);
             EXPECT_TRUE(green(c)) << c.r << "," << c.g << "," << c.b;
         }},
        {"cargo",
         [&](const platform::Image& image) {
             // The tank hangs below the helicopter in the middle of the picture.
             EXPECT_GT(countIn(image, w / 3, h / 2, 2 * w / 3, h - 90, metal), 400);
         }},
        {"failed",
         [&](const platform::Image& image) {
             const auto [x0, y0] = size.at(0.5, 0.5, -200, -195);  // the title's band
             const auto [x1, y1] = size.at(0.5, 0.5, 200, -145);
             EXPECT_GT(countIn(image, x0, y0, x1, y1, failedRed), 100);
         }},
    };
    for (const Expect& e : pictures) {
        SCOPED_TRACE(e.name);
        const auto image = testing_support::readShot(out / (e.name + ".png"), 16u, size);
        ASSERT_TRUE(image);
        e.check(*image);
    }
}

}  // namespace
