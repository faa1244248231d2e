/*
 * Moves RGBA pictures, four bytes a pixel, between the GL back buffer, memory and PNG files. A
 * captured frame is turned top row first and made opaque, so it can go straight to writePng;
 * readPng yields the same layout. A capture without area gives an empty image, which writePng then
 * refuses.
 */
#include "platform/render/RendererImage.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace platform {

// The caller keeps x and y inside the image. In one 10 wide, (3, 2) starts at byte (2 * 10 + 3) *
// 4 = 92.
uint32_t Image::pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return static_cast<uint32_t>(rgba[i]) << 24 | static_cast<uint32_t>(rgba[i + 1]) << 16 |
           static_cast<uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3];
}

Image readFramebuffer(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Rows must arrive unpadded to match `row`; an alignment of 8 would pad odd widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK belongs to the window's own framebuffer, so that one must be bound.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // With height 3, row 0 comes from GL's row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    // The window's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool writePng(const std::filesystem::path& file, const Image& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is no picture to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "could not write " + file.string();
        return false;
    }
    return true;
}

std::optional<Image> readPng(const std::filesystem::path& file, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The 4 forces RGBA whatever the file holds, so the size computed below fits.
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = "could not read " + file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace platform
