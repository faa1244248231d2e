/*
 * Keeps one running hash and one coverage flag for each tile, and compares both with those of the
 * frame before. A frame runs begin, add for the triangles in draw order, then finish, which turns
 * the flags into pixel rectangles and swaps this frame's arrays in as the next reference. The swap
 * leaves old values in the working arrays, so begin has to clear them before the next add.
 */
#include "platform/gui/GuiDamage.h"

#include <algorithm>
#include <cmath>

namespace platform {

void GuiDamage::begin(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        // Rounded up so that a partial tile at the edge counts: 100 pixels give (100 + 31) / 32 =
        // 4 columns, the last one 4 pixels wide.
        columns_ = (width + kTile - 1) / kTile;
        rows_ = (height + kTile - 1) / kTile;
        const size_t tiles = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
        hashes_.assign(tiles, 0);
        previous_.assign(tiles, 0);
        marked_.assign(tiles, 0);
        wasCovered_.assign(tiles, 0);
        isCovered_.assign(tiles, 0);
        forget_ = true;
    }
    std::fill(hashes_.begin(), hashes_.end(), 0);
    std::fill(isCovered_.begin(), isCovered_.end(), 0);
}

void GuiDamage::add(float minX, float minY, float maxX, float maxY, uint64_t hash) {
    minX = std::max(minX, 0.0f);
    minY = std::max(minY, 0.0f);
    maxX = std::min(maxX, static_cast<float>(width_));
    maxY = std::min(maxY, static_cast<float>(height_));
    // Nothing of it reaches a pixel: off the window, cut away by its scissor, or flat.
    if (!(maxX > minX && maxY > minY)) return;
    const int x0 = static_cast<int>(minX) / kTile, y0 = static_cast<int>(minY) / kTile;
    // The far edge is exclusive: a maxX of 64 gives (64 - 1) / 32 = 1 and leaves column 2 alone,
    // while 64.5 rounds up to 65 and reaches it.
    const int x1 = std::min((static_cast<int>(std::ceil(maxX)) - 1) / kTile, columns_ - 1);
    const int y1 = std::min((static_cast<int>(std::ceil(maxY)) - 1) / kTile, rows_ - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
            // Order matters: the same triangles drawn in another order blend differently.
            uint64_t h = (hashes_[i] ^ hash) * 0x100000001b3ull;
            hashes_[i] = h ^ (h >> 29);
            // Kept apart from the hash, so a covered tile whose hash happens to be 0 still differs
            // from an empty one.
            isCovered_[i] = 1;
        }
    }
}

void GuiDamage::finish() {
    for (size_t i = 0; i < hashes_.size(); ++i)
        marked_[i] = forget_ || hashes_[i] != previous_[i] || isCovered_[i] != wasCovered_[i];
    merge(marked_, changed_);
    // With the same coverage and size, the rectangles in covered_ still hold, so they and their
    // version stay as they are.
    if (forget_ || isCovered_ != wasCovered_) {
        merge(isCovered_, covered_);
        ++coverageVersion_;
    }
    previous_.swap(hashes_);
    wasCovered_.swap(isCovered_);
    forget_ = false;
}

void GuiDamage::merge(const std::vector<uint8_t>& marked, std::vector<GuiPixelRect>& out) {
    // Runs of marked tiles along each row, in tiles; a run right under one of the same columns
    // on the row above lengthens that rectangle instead of starting its own.
    out.clear();
    open_.clear();
    for (int row = 0; row < rows_; ++row) {
        const uint8_t* line = marked.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
        nextOpen_.clear();
        for (int x = 0; x < columns_;) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns_ && line[x]) ++x;
            // open_ holds indices, not pointers, because out may reallocate as it grows.
            const auto above = std::find_if(open_.begin(), open_.end(), [&](size_t i) {
                return out[i].x == start && out[i].width == x - start;
            });
            if (above != open_.end()) {
                ++out[*above].height;
                nextOpen_.push_back(*above);
            } else {
                nextOpen_.push_back(out.size());
                out.push_back({start, row, x - start, 1});
            }
        }
        // A rectangle not lengthened on this row drops out here, so a gap ends it for good.
        open_.swap(nextOpen_);
    }
    for (GuiPixelRect& r : out) {
        const int x = r.x * kTile, y = r.y * kTile;
        // Cut to the framebuffer: at width 100, tile columns 2 and 3 start at 64 and get min(128,
        // 100) - 64 = 36 pixels.
        r = {x, y, std::min((r.x + r.width) * kTile, width_) - x, std::min((r.y + r.height) * kTile, height_) - y};
    }
}

}  // namespace platform
