// The radar's placement, projection, edge markers and icon sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/RadarGeometry.h"

namespace {

using namespace Aerolith;
using platform::Vector2;
using platform::Vector3;

// Feeds hand-worked numbers to the radar's functions, with no scene or frame behind them. Most
// tests walk a table of cases in one loop, and SCOPED_TRACE labels the row because all rows share
// the same assertion lines. In the world x runs east and z north, while screen y grows downwards,
// so a point further north gets a smaller y.
TEST(RadarGeometry, EachAlignmentPlacesTheSquareWithTheOffsetAdded) {
    struct Case {
        Alignment alignment;
        Vector2 expected;
    };
    // 1281 wide: half the width rounds down to 640.
    const std::vector<Case> cases = {
        {Alignment::None, {5, 7}},           {Alignment::LeftTop, {5, 7}},
        {Alignment::RightTop, {1086, 7}},    {Alignment::LeftBot, {5, 527}},
        {Alignment::RightBot, {1086, 527}},  {Alignment::MiddleTop, {545, 207}},
        {Alignment::MiddleBot, {545, 527}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        // RightTop gives 1281 - 200 + 5 = 1086 across, and the middle rows centre the square at
        // 640 - 100 + 5 = 545. The offset keeps its sign at the right and bottom too, where a
        // positive one pushes the square outwards.
        const Vector2 p = radar::placement(c.alignment, 1281, 720, 200.0f, {5.0f, 7.0f});
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
}

TEST(RadarGeometry, RangeAndScaleFollowTheScreenHeight) {
    EXPECT_FLOAT_EQ(radar::rangeMetres(1200.0f, 1080.0f), 900.0f);
    struct Case {
        float height;
        float scale;
    };
    // Above a height of 1000 the scale falls in proportion: 2 x 1000 / 2000 = 1. At 8000 that
    // would be 0.25, so the last row holds a lower bound.
    const std::vector<Case> cases = {{800.0f, 2.0f}, {1000.0f, 2.0f}, {2000.0f, 1.0f}, {8000.0f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_FLOAT_EQ(radar::adjustedScale(2.0f, c.height), c.scale);
    }
}

TEST(RadarGeometry, ProjectionIsNorthUpAndClampedToTheRange) {
    const Vector3 player{100.0f, 50.0f, 200.0f};
    const Vector2 centre{300.0f, 300.0f};
    struct Case {
        const char* name;
        Vector3 pos;
        Vector2 expected;
    };
    // Metres are divided by the scale, so 40 m east is 20 to the right. A point out of range is
    // first shortened along its own direction: (3000, -4000) is 5000 long and becomes (540, -720),
    // so it lands 270 right and 360 down. Clamping each axis alone would give 450 for both.
    const std::vector<Case> cases = {
        {"on the player", {100, 0, 200}, {300, 300}},
        {"east is right", {140, 0, 200}, {320, 300}},
        {"north is up", {100, 0, 240}, {300, 280}},
        {"south-west", {60, 0, 160}, {280, 320}},
        {"height ignored", {100, 900, 240}, {300, 280}},
        {"exactly at range", {100, 0, 1100}, {300, -150}},
        {"far east pulled to range", {5100, 0, 200}, {750, 300}},
        {"far diagonal keeps direction", {100 + 3000, 0, 200 - 4000}, {300 + 270, 300 + 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 p = radar::project(c.pos, player, centre, 900.0f, 2.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    }
}

TEST(RadarGeometry, RangeIsHorizontalAndIncludesItsLimit) {
    const Vector3 player{0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(radar::withinRange({900, 0, 0}, player, 900.0f));
    EXPECT_TRUE(radar::withinRange({0, 5000, -900}, player, 900.0f));
    EXPECT_FALSE(radar::withinRange({900.1f, 0, 0}, player, 900.0f));
    EXPECT_FALSE(radar::withinRange({700, 0, 700}, player, 900.0f));
}

TEST(RadarGeometry, InsideTestCountsHalfTheIconWidth) {
    const Vector2 centre{100.0f, 100.0f};
    // 1.3 x 100 = 130; an icon 21 wide counts 10.
    EXPECT_TRUE(radar::insideTest({219.9f, 100.0f}, centre, 100.0f, 21));
    // 119.9 + 10 stays under 130 and 120 + 10 meets it, so the limit itself is outside. Half the
    // width is a whole number: with 10.5 the first point would be out too.
    EXPECT_FALSE(radar::insideTest({220.0f, 100.0f}, centre, 100.0f, 21));
    EXPECT_TRUE(radar::insideTest({100.0f, 0.0f}, centre, 100.0f, 0));
}

TEST(RadarGeometry, EdgeMarkersStickToTheSquareInTheirDirection) {
    const Vector3 ref{0.0f, 0.0f, 0.0f};
    const Vector2 topLeft{10.0f, 20.0f};
    struct Case {
        const char* name;
        Vector3 marker;
        Vector2 expected;
    };
    // Half side 100: the square runs from (10, 20) to (210, 220).
    const std::vector<Case> cases = {
        {"east", {5000, 0, 0}, {210, 120}},
        {"west", {-5000, 0, 0}, {10, 120}},
        {"north", {0, 0, 5000}, {110, 20}},
        {"south", {0, 0, -5000}, {110, 220}},
        {"east-north-east", {4000, 0, 2000}, {210, 70}},
        {"north-east corner", {3000, 0, 3000}, {210, 20}},
        {"south-west corner", {-3000, 0, -3000}, {10, 220}},
        {"on the reference", {0, 0, 0}, {110, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The larger axis is brought to half the side: (4000, 2000) becomes (100, 50), which is
        // (210, 70) from the centre (110, 120). A marker on the reference has no direction and
        // must still get a finite point.
        const Vector2 p = radar::edgePosition(c.marker, ref, topLeft, 100.0f);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    }
}

TEST(RadarGeometry, IconSizeDivisorByTagAndMode) {
    struct Case {
        std::string tag;
        GameMode mode;
        bool inside;
        float k;
    };
    // InactiveJobRadarMarker ends in JobRadarMarker yet takes 1.7 and not 0.5, so a match on part
    // of the tag would fail here.
    const std::vector<Case> cases = {
        {"JobRadarMarker", GameMode::Job, true, 0.5f},
        {"InactiveJobRadarMarker", GameMode::Job, true, 1.7f},
        {"HomeRadarMarker", GameMode::Job, false, 1.7f},
        {"JobRadarMarker", GameMode::Free, true, 0.7f},
        {"OwnHomeRadarMarker", GameMode::Free, true, 1.0f},
        {"HomeRadarMarker", GameMode::Try, false, 1.0f},
        {"RunwayMarker", GameMode::Job, true, 1.5f},
        {"RunwayMarker", GameMode::Free, true, 1.5f},
        {"RunwayMarker", GameMode::Job, false, 1.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag + (c.inside ? " inside" : " edge"));
        EXPECT_FLOAT_EQ(radar::freeModeSizeDivisor(c.tag, c.mode, c.inside), c.k);
    }
}

}  // namespace
