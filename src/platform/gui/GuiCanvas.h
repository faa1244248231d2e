#pragma once
// Draws the GUI library's frame over the window through a picture of its own, kept between
// frames. A software rasteriser pays for every blended GUI pixel, and most of the display is the
// same from one frame to the next: only the tiles whose triangles changed (GuiDamage) are drawn
// again into the kept picture, and the tiles with anything on them are laid over the window in
// one pass of plain textured rectangles (premultiplied alpha), which such a driver copies on its
// fast path. The look is that of drawing the GUI straight over the picture, to within a step of
// 8-bit rounding at soft edges.
//
// Engine-layer only (it names the GUI library's types). Main thread, GL context current.
#include <cstdint>
#include <vector>

#include "platform/gui/GuiDamage.h"

struct ImDrawData;

namespace platform {

class GuiCanvas {
public:
    GuiCanvas();
    ~GuiCanvas();
    GuiCanvas(const GuiCanvas&) = delete;
    GuiCanvas& operator=(const GuiCanvas&) = delete;

    // Brings the kept picture up to date with `data` and lays it over the window's framebuffer.
    void draw(const ImDrawData& data);

    // What the last draw did, for benchmarks and tests.
    struct Stats {
        int changedPixels = 0;  // drawn again into the kept picture
        int coveredPixels = 0;  // laid over the window
        int triangles = 0;      // of the GUI's frame
    };
    const Stats& stats() const { return stats_; }

private:
    bool ensureTarget(int width, int height);
    void redraw(const ImDrawData& data, int width, int height);
    void composite(int width, int height);

    struct Triangle {
        float minX, minY, maxX, maxY;
    };
    struct Segment {
        unsigned texture;
        int scissor[4];  // GL's: x, y from the bottom, width, height
        size_t firstIndex;
        int count;
    };

    unsigned program_ = 0, compositeProgram_ = 0;
    int projection_ = -1;
    unsigned vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    unsigned rectVao_ = 0, rectBuffer_ = 0;
    unsigned fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    bool broken_ = false;
    GuiDamage damage_;
    uint64_t compositeVersion_ = ~uint64_t{0};
    int compositeVertices_ = 0;
    // Scratch kept between frames so that a frame allocates nothing once the GUI has settled.
    std::vector<Triangle> triangles_;
    std::vector<uint32_t> indices_;
    std::vector<Segment> segments_;
    std::vector<float> rectVertices_;
    std::vector<uint8_t> vertexBytes_;
    Stats stats_;
};

}  // namespace platform
