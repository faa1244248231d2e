// Which tiles of the interface are drawn again: exactly those whose triangles changed, in what
// they draw or in their order, and the rectangles handed out cover those tiles and nothing else.
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/GuiDamage.h"

namespace {

using platform::GuiDamage;
using platform::GuiPixelRect;
using Tiles = std::set<std::pair<int, int>>;  // (column, row)

// One triangle as the damage tracker is told of it: its bounding box in pixels, and a hash that
// stands for what it draws. Two triangles with the same box and a different hash mean new content
// in the same place.
struct Tri {
    float minX, minY, maxX, maxY;
    uint64_t hash;
};

// Submits one whole frame, with the triangles added in the order given. Changes are counted
// against the previous call on the same object, so a test calls this twice to compare two frames.
// The default 256x128 makes 8 by 4 tiles of 32 pixels.
void frame(GuiDamage& damage, const std::vector<Tri>& tris, int width = 256, int height = 128) {
    damage.begin(width, height);
    for (const Tri& t : tris) damage.add(t.minX, t.minY, t.maxX, t.maxY, t.hash);
    damage.finish();
}

// The tiles the rectangles cover; fails if two rectangles overlap.
Tiles tilesOf(const std::vector<GuiPixelRect>& rects) {
    Tiles tiles;
    for (const GuiPixelRect& r : rects) {
        // Stepping by whole tiles from the rectangle's corner still counts a last tile that the
        // window cuts short: x = 64 with width 36 visits 64 and 96, which are columns 2 and 3.
        for (int y = r.y; y < r.y + r.height; y += GuiDamage::kTile) {
            for (int x = r.x; x < r.x + r.width; x += GuiDamage::kTile) {
                EXPECT_TRUE(tiles.insert({x / GuiDamage::kTile, y / GuiDamage::kTile}).second)
                    << "tile " << x << "," << y << " is in two rectangles";
            }
        }
    }
    return tiles;
}

const Tri kPanel{10, 10, 60, 40, 1};     // tiles (0..1, 0..1)
const Tri kLabel{100, 70, 120, 90, 2};   // tile (3, 2)
const Tri kLabelNew{100, 70, 120, 90, 3};

TEST(GuiDamage, OnlyWhatChangedIsDrawnAgain) {
    struct Case {
        const char* name;
        std::vector<Tri> before, after;
        Tiles changed;
    };
    // In the swap case the panel lies in columns 0 and 1 and the other shape in columns 1 and 2 of
    // row 0. Only tile (1, 0) holds both, so only there does the order show. The last case adds a
    // box of no width, one right of the 256 pixel edge and one wholly below zero.
    const Case cases[] = {
        {"the same frame again", {kPanel, kLabel}, {kPanel, kLabel}, {}},
        {"a label's text changes", {kPanel, kLabel}, {kPanel, kLabelNew}, {{3, 2}}},
        {"a label goes: its tile is cleared", {kPanel, kLabel}, {kPanel}, {{3, 2}}},
        {"a label moves one tile right", {kLabel}, {{132, 70, 152, 90, 2}}, {{3, 2}, {4, 2}}},
        {"two overlapping shapes swap their order", {kPanel, {40, 20, 70, 30, 9}}, {{40, 20, 70, 30, 9}, kPanel},
         {{1, 0}}},
        {"a shape cut away by its scissor or off the window adds nothing", {kPanel},
         {kPanel, {50, 50, 50, 80, 5}, {300, 10, 320, 20, 6}, {-40, -40, -1, -1, 7}}, {}},
    };
    for (const Case& c : cases) {
        GuiDamage damage;
        // The first frame redraws everything, so it only sets what the second is compared with.
        frame(damage, c.before);
        frame(damage, c.after);
        EXPECT_EQ(tilesOf(damage.changed()), c.changed) << c.name;
    }
}

TEST(GuiDamage, EverythingIsDrawnOnTheFirstFrameAfterAResizeAndWhenAsked) {
    GuiDamage damage;
    frame(damage, {kPanel});
    EXPECT_EQ(tilesOf(damage.changed()).size(), 8u * 4u) << "first frame";
    frame(damage, {kPanel});
    EXPECT_TRUE(damage.changed().empty());
    frame(damage, {kPanel}, 288, 128);
    EXPECT_EQ(tilesOf(damage.changed()).size(), 9u * 4u) << "new size";
    // Content and size match the frame before, so only this call can cause the full redraw.
    damage.invalidate();
    frame(damage, {kPanel}, 288, 128);
    EXPECT_EQ(tilesOf(damage.changed()).size(), 9u * 4u) << "invalidated";
}

TEST(GuiDamage, CoverageFollowsWhatIsOnScreenAndSaysWhenItMoved) {
    GuiDamage damage;
    frame(damage, {kPanel, kLabel});
    EXPECT_EQ(tilesOf(damage.covered()), (Tiles{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 2}}));
    // The version is compared across a frame whose hashes change but whose tiles do not, then
    // across one that empties tile (3, 2).
    const uint64_t version = damage.coverageVersion();
    frame(damage, {kPanel, kLabelNew});
    EXPECT_EQ(damage.coverageVersion(), version) << "new text in the same tiles";
    frame(damage, {kPanel});
    EXPECT_NE(damage.coverageVersion(), version);
    EXPECT_EQ(tilesOf(damage.covered()), (Tiles{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(GuiDamage, RectanglesMergeRunsAndStopAtTheFramebuffersEdge) {
    GuiDamage damage;
    // An L: two tiles on the top row, one under the first; the window ends 4 pixels into its
    // last column and 8 into its last row.
    frame(damage, {{0, 0, 64, 32, 1}, {0, 32, 32, 64, 2}, {90, 90, 100, 100, 3}}, 100, 104);
    const std::vector<GuiPixelRect>& covered = damage.covered();
    EXPECT_EQ(tilesOf(covered), (Tiles{{0, 0}, {1, 0}, {0, 1}, {2, 2}, {3, 2}, {2, 3}, {3, 3}}));
    ASSERT_EQ(covered.size(), 3u);
    // Upper bounds are exclusive: a box ending at x = 64 stays out of column 2. The row below has
    // a shorter run, so it gets a rectangle of its own instead of joining this one.
    EXPECT_EQ(covered[0], (GuiPixelRect{0, 0, 64, 32}));
    EXPECT_EQ(covered[1], (GuiPixelRect{0, 32, 32, 32}));
    EXPECT_EQ(covered[2], (GuiPixelRect{64, 64, 36, 40})) << "two columns by two rows, cut to 100x104";
}

}  // namespace
