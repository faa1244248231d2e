#pragma once
// Pictures as files: the window's picture written as a PNG (screenshots), and PNGs read back
// (for tests that look at a screenshot).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
};

// Reads the current framebuffer's picture (the frame just drawn, before it is shown). Rows come
// back from the bottom; the image has them from the top, as files do.
Image readFramebuffer(int width, int height);
// False with the reason in `error`.
bool writePng(const std::filesystem::path& file, const Image& image, std::string& error);
std::optional<Image> readPng(const std::filesystem::path& file, std::string& error);

}  // namespace platform
