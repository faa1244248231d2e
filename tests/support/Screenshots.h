#pragma once
// Screenshots of real windowed runs, kept under the build folder (artefacts/<kind>) for a person
// to look at, and the few looks a test reads back from them.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/RendererImage.h"

namespace testing_support {

inline constexpr int kShotWidth = 1280;
inline constexpr int kShotHeight = 720;
inline constexpr const char* kShotWindow = "1280x720";

// A window the pages are pictured in. The pages are designed at the reference 1280x720 and
// scaled; the others are the small 4:3 window, full HD and a 21:9 monitor.
struct ShotSize {
    int width, height;
    std::string window() const { return std::to_string(width) + "x" + std::to_string(height); }
    // Window pixels per canvas unit, as the pages' canvas scaler has it (its reference 1280x720,
    // width and height matched half and half).
    double scale() const { return std::sqrt(width / 1280.0 * height / 720.0); }
    // The pixel (y down, as in the picture) `dx`, `dy` canvas units from a point of the window
    // given in fractions of its size: what a widget pinned there sits at.
    std::pair<int, int> at(double fx, double fy, double dx, double dy) const {
        return {static_cast<int>(std::lround(fx * width + dx * scale())),
                static_cast<int>(std::lround(fy * height + dy * scale()))};
    }
};

inline const std::vector<ShotSize>& shotSizes() {
    static const std::vector<ShotSize> sizes = {{1280, 720}, {800, 600}, {1920, 1080}, {2520, 1080}};
    return sizes;
}

inline std::string sizeName(const ::testing::TestParamInfo<ShotSize>& info) { return info.param.window(); }

struct Rgb {
    int r, g, b;
};

inline Rgb at(const platform::Image& image, int x, int y) {
    const uint32_t p = image.pixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff)};
}

inline bool gold(Rgb c) { return c.r > 200 && c.g > 140 && c.b < 110; }
inline bool green(Rgb c) { return c.g > 130 && c.g > c.r + 50 && c.g > c.b + 30; }

// The coin icon at the top left of the in-flight display.
inline bool showsCoin(const platform::Image& image) { return gold(at(image, 33, 41)); }

// The folder under the build folder where a kind of picture is kept, made if need be.
inline std::filesystem::path artefactFolder(const std::string& kind) {
    const std::filesystem::path folder = std::filesystem::path(AEROLITH_BINARY_DIR) / "artefacts" / kind;
    std::filesystem::create_directories(folder);
    return folder;
}

// The script lines that take a picture; the wait lets the file be written before what follows.
inline std::string screenshotLines(const std::filesystem::path& file) {
    return "screenshot " + file.string() + "\nwait 0.1\n";
}

// Colours on a 16-pixel grid: a blank or flat picture has only a few.
inline size_t distinctColours(const platform::Image& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 16) {
        for (int x = 0; x < image.width; x += 16) colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// The picture in `file`, failing the test when it is missing, not the window's size or has
// fewer than `minColours` colours; nothing unless it has the window's size, so that the
// caller's pixel reads stay inside it.
inline std::optional<platform::Image> readShot(const std::filesystem::path& file, size_t minColours,
                                               ShotSize size = {kShotWidth, kShotHeight}) {
    std::string error;
    std::optional<platform::Image> image = platform::readPng(file, error);
    if (!image) {
        ADD_FAILURE() << file << ": " << error;
        return image;
    }
    if (image->width != size.width || image->height != size.height) {
        ADD_FAILURE() << file << " is " << image->width << "x" << image->height;
        return std::nullopt;
    }
    EXPECT_GE(distinctColours(*image), minColours) << file << ": a blank picture";
    return image;
}

}  // namespace testing_support
