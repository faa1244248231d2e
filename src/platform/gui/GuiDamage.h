#pragma once
// Which parts of the GUI's picture changed since the last frame. The window is cut into square
// tiles; every triangle the GUI draws is added with its bounds (already cut to its scissor) and a
// hash of what it draws (its vertices, texture and scissor). A tile whose sequence of triangles
// hashes the same as last frame looks the same, so only the changed tiles are drawn again, and
// only tiles with something on them are laid over the picture.
//
// The rectangles are in framebuffer pixels with y down (as the GUI lays out), whole tiles cut to
// the framebuffer, disjoint, and merged where neighbouring tiles run side by side.
//
// No GL here: the GUI layer feeds it and draws what it says.
#include <cstdint>
#include <vector>

namespace platform {

struct GuiPixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GuiPixelRect&) const = default;
};

class GuiDamage {
public:
    static constexpr int kTile = 32;

    // Starts a frame of `width` x `height` pixels. A new size, or a call to invalidate(), makes
    // every tile changed.
    void begin(int width, int height);
    void invalidate() { forget_ = true; }
    // One triangle in draw order: its bounds in pixels and a hash of what it draws.
    void add(float minX, float minY, float maxX, float maxY, uint64_t hash);
    // Compares with the last frame; fills changed() and covered().
    void finish();

    // The tiles to draw again (cleared first: some may now be empty).
    const std::vector<GuiPixelRect>& changed() const { return changed_; }
    // The tiles with anything on them this frame.
    const std::vector<GuiPixelRect>& covered() const { return covered_; }
    // Goes up whenever covered() differs from the frame before.
    uint64_t coverageVersion() const { return coverageVersion_; }
    bool intersects(const GuiPixelRect& r, float minX, float minY, float maxX, float maxY) const {
        return maxX > minX && maxY > minY && maxX > static_cast<float>(r.x) && minX < static_cast<float>(r.x + r.width) &&
               maxY > static_cast<float>(r.y) && minY < static_cast<float>(r.y + r.height);
    }

private:
    void merge(const std::vector<uint8_t>& marked, std::vector<GuiPixelRect>& out);

    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    bool forget_ = true;
    std::vector<uint64_t> hashes_, previous_;
    std::vector<uint8_t> marked_, wasCovered_, isCovered_;
    std::vector<GuiPixelRect> changed_, covered_;
    std::vector<size_t> open_, nextOpen_;  // merge()'s rectangles that reached the row above
    uint64_t coverageVersion_ = 0;
};

}  // namespace platform
