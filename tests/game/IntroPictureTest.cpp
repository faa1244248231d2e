// The intro as a player sees it: a real picture from the middle of the title sequence. The
// picture stays in the build folder (test-artefacts/intro-title.png) for a person to look at.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/Launch.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/RendererImage.h"
#include "support/TempDir.h"
#include "support/WindowedRun.h"

namespace {

// Mean brightness (0..255) of a block given in fractions of the picture.
double brightness(const platform::Image& image, float left, float top, float right, float bottom) {
    double sum = 0.0;
    int count = 0;
    for (int y = static_cast<int>(top * image.height); y < static_cast<int>(bottom * image.height); ++y) {
        for (int x = static_cast<int>(left * image.width); x < static_cast<int>(right * image.width); ++x) {
            const uint32_t p = image.pixel(x, y);
            sum += 0.299 * ((p >> 24) & 0xff) + 0.587 * ((p >> 16) & 0xff) + 0.114 * ((p >> 8) & 0xff);
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

TEST(IntroPicture, MidSequenceShowsTheTitleOverTheSky) {
    const testing_support::WindowedRun windowed;
    if (!windowed.available()) GTEST_SKIP() << "no OpenGL 3.3 window here: " << windowed.whyNot();

    testing_support::TempDir dir;
    const std::filesystem::path shot = std::filesystem::path(AEROLITH_BINARY_DIR) / "test-artefacts" / "intro-title.png";
    std::filesystem::create_directories(shot.parent_path());
    std::filesystem::remove(shot);
    {
        // After the title has landed and the studio line is in, before the fade.
        std::ofstream script(dir / "shot.txt");
        script << "wait 3.6\nscreenshot " << shot.string() << "\nquit\n";
    }
    app::LaunchOptions options;  // no scene named: the game starts at the intro
    options.seed = 7;
    options.prefs = dir / "prefs.sqlite3";
    options.script = dir / "shot.txt";
    options.windowWidth = 640;
    options.windowHeight = 360;
    platform::Log::setQuiet(true);
    const int exitCode = app::runGame(options);
    platform::Log::setQuiet(false);
    ASSERT_EQ(exitCode, app::kExitOk);

    std::string error;
    const auto image = platform::readPng(shot, error);
    ASSERT_TRUE(image) << error;
    std::set<uint32_t> colours;
    for (int y = 0; y < image->height; y += 8) {
        for (int x = 0; x < image->width; x += 8) colours.insert(image->pixel(x, y));
    }
    EXPECT_GE(colours.size(), 20u) << "sky, sea, islands, sun and title should all show";
    // The title's band in the middle against the same rows of sky at the sides.
    const double title = brightness(*image, 0.35f, 0.34f, 0.65f, 0.46f);
    const double sky = 0.5 * (brightness(*image, 0.0f, 0.34f, 0.12f, 0.46f) + brightness(*image, 0.88f, 0.34f, 1.0f, 0.46f));
    EXPECT_GT(title, sky + 25.0) << "title " << title << ", sky " << sky << "; see " << shot;
    // Lit by the dawn, not the black of an empty picture.
    EXPECT_GT(sky, 60.0);
}

}  // namespace
