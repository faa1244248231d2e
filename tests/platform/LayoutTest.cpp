// Pages sized to the window: the canvas scale, scaled rectangles and groups kept in the safe area.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/gui/Layout.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

class Layout : public testing_support::EngineTest {
protected:
    // Screen is static and outlives the test, so the size and insets go back to what other tests
    // expect.
    void TearDown() override {
        Screen::setSize(1280, 720);
        Screen::setSafeInsets({});
    }

    GameObject& canvas(Vector2 reference = {1280.0f, 720.0f}, float match = 0.5f) {
        GameObject* object = GameObject::create("Canvas");
        auto* scaler = object->addComponent<CanvasScaler>();
        scaler->referenceResolution = reference;
        scaler->matchWidthOrHeight = match;
        return *object;
    }
    // Both anchors are the same point, so the size is sizeDelta alone. A test that wants a
    // stretched rectangle moves anchorMax afterwards.
    RectTransform& rect(const char* name, GameObject& parent, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
        GameObject* object = World::current().createObject(name, &parent.transform());
        auto* r = object->addComponent<RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->pivot = pivot;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return *r;
    }
};

// The scale is (width / reference width) ^ (1 - match) * (height / reference height) ^ match. For
// 800x600 at 0.5 the ratios 0.625 and 0.833 give 0.7217, where a plain average would give 0.7292,
// well beyond the tolerance.
TEST_F(Layout, TheScaleBlendsWidthAndHeightInLogSpace) {
    struct Case {
        float width, height, match, scale;
    };
    const std::vector<Case> cases = {
        {1280, 720, 0.5f, 1.0f},
        {2560, 1440, 0.5f, 2.0f},       // both ratios agree
        {3840, 2160, 0.5f, 3.0f},
        {640, 360, 0.5f, 0.5f},
        {800, 600, 0.0f, 0.625f},        // width only
        {800, 600, 1.0f, 600.0f / 720},  // height only
        {800, 600, 0.5f, std::sqrt(0.625f * 600.0f / 720)},  // the geometric mean, not the arithmetic
        {2520, 1080, 0.5f, std::sqrt(2520.0f / 1280 * 1.5f)},
        {2560, 720, 0.25f, std::exp2(0.75f)},  // log2 2 = 1 by width, 0 by height
    };
    GameObject& c = canvas();
    const CanvasScaler& scaler = *c.getComponent<CanvasScaler>();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height) + " match " + std::to_string(k.match));
        c.getComponent<CanvasScaler>()->matchWidthOrHeight = k.match;
        EXPECT_NEAR(scaler.scaleFor(k.width, k.height), k.scale, 1e-4f);
    }
    // A zero reference width cannot be divided by, so the scale falls back to exactly 1.
    c.getComponent<CanvasScaler>()->referenceResolution = {0.0f, 720.0f};
    EXPECT_EQ(scaler.scaleFor(800, 600), 1.0f) << "a reference without an area leaves pixels as they are";
}

TEST_F(Layout, OffsetsAndSizesAreCanvasUnitsWhileAnchorsStayFractions) {
    GameObject& c = canvas();
    RectTransform& corner = rect("Corner", c, {1, 1}, {1, 1}, {-24, -20}, {176, 52});
    RectTransform& stretched = rect("Page", c, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // With anchors at opposite corners the size comes from the parent and sizeDelta only adds to
    // it, here nothing.
    stretched.anchorMax = {1, 1};
    RectTransform& inside = rect("Label", stretched.gameObject(), {0, 0.5f}, {0, 0.5f}, {10, 0}, {100, 40});

    // Twice the reference on both axes, so the scale is 2. No frame is run: screenRect() answers
    // for the size set at the time of the call.
    Screen::setSize(2560, 1440);
    // Offset and size double while the anchor stays at the top right corner, with y up: x = 2560 -
    // 48 - 352 = 2160 and y = 1440 - 40 - 104 = 1296.
    EXPECT_EQ(corner.screenRect(), (ScreenRect{2560 - 48 - 352, 1440 - 40 - 104, 352, 104}));
    EXPECT_EQ(stretched.screenRect(), (ScreenRect{0, 0, 2560, 1440})) << "a stretched page fills the window at any scale";
    // The anchor is half way up the page, at y = 720, and the pivot takes off half of the doubled
    // height of 80.
    EXPECT_EQ(inside.screenRect(), (ScreenRect{20, 720 - 40, 200, 80})) << "children take the canvas scale too";

    GameObject& loose = *GameObject::create("Loose");
    RectTransform& unscaled = *loose.addComponent<RectTransform>();
    unscaled.sizeDelta = {100, 100};
    EXPECT_EQ(unscaled.screenRect(), (ScreenRect{1230, 670, 100, 100})) << "without a canvas a unit is a pixel";
}

TEST_F(Layout, PinnedGroupsStayInsideTheSafeArea) {
    GameObject& c = canvas();
    // A card a little taller than a very wide window's canvas, and a panel pushed past the edge.
    RectTransform& card = rect("Card", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {840, 900});
    // Hangs from the card's top edge, so both its size and its offset show whether the card's
    // shrinking reaches its children.
    RectTransform& row = rect("Row", card.gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -10}, {400, 50});
    RectTransform& past = rect("Past", c, {1, 0.5f}, {0, 0.5f}, {10, 0}, {100, 100});

    Screen::setSize(1280, 720);
    // 900 units do not fit in 720, so the card is scaled by 0.8 to 672x720. The row becomes 320
    // wide and its top lies 8 pixels under the card's, at 712.
    const ScreenRect shrunk = card.screenRect();
    EXPECT_NEAR(shrunk.height, 720.0f, 0.01f) << "shrunk to the window's height";
    EXPECT_NEAR(shrunk.width, 840.0f * 720 / 900, 0.01f) << "keeping its proportions";
    EXPECT_NEAR(shrunk.x + 0.5f * shrunk.width, 640.0f, 0.01f) << "about its pivot";
    EXPECT_NEAR(row.screenRect().width, 400.0f * 720 / 900, 0.01f) << "its children shrink with it";
    EXPECT_NEAR(row.screenRect().y + row.screenRect().height, 720.0f - 10.0f * 720 / 900, 0.01f);
    // Its left edge starts at 1280 + 10 = 1290 and its right edge at 1390, which is 110 too far,
    // so it moves to 1180 at full size.
    EXPECT_EQ(past.screenRect(), (ScreenRect{1180, 310, 100, 100})) << "moved back in by the part that stuck out";

    // The insets take 40 from the left, 60 from the right and 30 from the top. The panel's right
    // edge stops at 1220, giving x = 1120. Its anchor follows the safe area as well: half of 690
    // is 345, less 50 for the pivot is 295.
    Screen::setSafeInsets({40, 0, 60, 30});
    EXPECT_EQ(past.screenRect(), (ScreenRect{1120, 295, 100, 100})) << "the insets take the place of the edges";
    EXPECT_NEAR(card.screenRect().height, 690.0f, 0.01f);
    // 700 from both sides is more than the window's 1280, so no area is left and the insets are
    // ignored.
    Screen::setSafeInsets({700, 0, 700, 0});
    EXPECT_EQ(past.screenRect(), (ScreenRect{1180, 310, 100, 100})) << "insets that leave nothing leave the whole window";
}

}  // namespace
