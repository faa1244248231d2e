// Pictures of the flight over every island, and of a night over the City, from real windowed
// runs kept under the build folder (artefacts/world) for a person to look at. Runs only where a
// display is available (Xvfb in CI). Each picture must be the window's size, not blank, keep the
// in-flight display, and show what it was taken for: every island its own scenery, the night a
// dark sky.
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "common/SharedTypes.h"
#include "common/StoredKeys.h"
#include "platform/core/Enums.h"
#include "support/GameRun.h"
#include "support/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Rgb;

using Stored = std::map<std::string, int>;

// The flight starts on the island's first start point, the island unlocked as a purchase would.
Stored startOn(Islands island) {
    return {{std::string(StoredKeys::loadPositionIsland), static_cast<int>(island)},
            {std::string(StoredKeys::loadPositionIndex), 0},
            {StoredKeys::islandUnlocked(island), 1}};
}

// One windowed free flight from what `stored` says: it waits for the cover to lift, then climbs
// for nine seconds, high enough to see the island beyond the pad, and takes its picture.
app_test::ProcessResult fly(const app_test::TempDir& dir, const fs::path& picture, const Stored& stored) {
    testing_support::storeInts(dir / "prefs.sqlite3", stored);
    app_test::writeFile(dir / "shot.txt",
                        "wait 2.5\nkey down Up\nwait 9\n" + testing_support::screenshotLines(picture) + "quit\n");
    return app_test::runAerolith({"--scene", "World New", "--mode", "Free", "--seed", "7", "--clock",
                                  "2026-06-01T10:30:00", "--window", testing_support::kShotWindow, "--prefs",
                                  (dir / "prefs.sqlite3").string(), "--script", (dir / "shot.txt").string()},
                                 dir);
}

// Mean of the red, green and blue of the top rows, above the in-flight display's panels: the sky.
double skyBrightness(const platform::Image& image) {
    constexpr int kRows = 12;
    double sum = 0.0;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = testing_support::at(image, x, y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
    }
    return sum / (kRows * image.width);
}

// Mean difference of the channels on a 16-pixel grid, 0 for the same picture, 255 at most.
double meanDifference(const platform::Image& a, const platform::Image& b) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < a.height; y += 16) {
        for (int x = 0; x < a.width; x += 16) {
            const Rgb p = testing_support::at(a, x, y);
            const Rgb q = testing_support::at(b, x, y);
            sum += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) / 3.0;
            ++count;
        }
    }
    return sum / count;
}

TEST(WorldScreenshots, EveryIslandFromTheAirAndTheNightOverTheCity) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to take the pictures";
    const fs::path out = testing_support::artefactFolder("world");
    struct Shot {
        std::string name;
        Stored stored;
    };
    std::vector<Shot> shots;
    for (Islands island : {Islands::City, Islands::Port, Islands::Airport, Islands::Forest, Islands::Rocky}) {
        shots.push_back({std::string(platform::enumName(island)), startOn(island)});
    }
    const size_t islands = shots.size();
    shots.push_back({"night", {{std::string(StoredKeys::currentTimeMode), static_cast<int>(TimeMode::ALWAYS_NIGHT)}}});

    // Side by side: every run is a process of its own with its own preferences.
    std::deque<app_test::TempDir> dirs(shots.size());
    std::vector<std::future<app_test::ProcessResult>> runs;
    for (size_t i = 0; i < shots.size(); ++i) {
        runs.push_back(std::async(std::launch::async, fly, std::cref(dirs[i]), out / (shots[i].name + ".png"),
                                  shots[i].stored));
    }
    std::vector<platform::Image> pictures;
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(shots[i].name);
        const app_test::ProcessResult run = runs[i].get();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto image = testing_support::readShot(out / (shots[i].name + ".png"), 16);
        ASSERT_TRUE(image);
        EXPECT_TRUE(testing_support::showsCoin(*image)) << "the in-flight display is missing";
        pictures.push_back(*image);
    }

    // The same climb from the same pad: what differs is the island around it. The closest pair,
    // the Port's and the Airport's sand, still differs by more than 11.
    for (size_t a = 0; a < islands; ++a) {
        for (size_t b = a + 1; b < islands; ++b) {
            EXPECT_GT(meanDifference(pictures[a], pictures[b]), 6.0)
                << shots[a].name << " looks like " << shots[b].name;
        }
    }
    const platform::Image& city = pictures[0];
    const platform::Image& night = pictures.back();
    EXPECT_LT(skyBrightness(night), 0.4 * skyBrightness(city)) << "a light night sky";
}

}  // namespace
