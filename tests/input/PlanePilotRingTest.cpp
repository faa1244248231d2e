// The aeroplane pilot's line through a ring: the way a ring is crossed, whether a crossing went
// through, and where the aeroplane stands against the planned line.
#include <gtest/gtest.h>

#include <cmath>

#include "input/PlanePilot.h"

namespace {

using Aerolith::PlanePilot;
using Aerolith::RingCourse;
using Aerolith::RingLine;
using platform::Vector3;

float headingOf(const Vector3& v) { return PlanePilot::headingOf(v); }

TEST(PlanePilotRing, CrossingWayHalvesTheTurnWithinTheRingsSlant) {
    struct Case {
        const char* what;
        Vector3 from, ring, after, axis;
        bool hasAfter;
        float heading;  // of the way crossed
    };
    const Case cases[] = {
        // Straight on: the way in.
        {"straight", {0, 0, -500}, {0, 0, 0}, {0, 0, 500}, {0, 0, 1}, true, 0.0f},
        // A 40 degree turn to the right at the ring: crossed halfway round.
        {"half the turn", {0, 0, -500}, {0, 0, 0}, {500 * std::sin(0.698f), 0, 500 * std::cos(0.698f)}, {0, 0, 1}, true, 20.0f},
        // The ring faces back the way it is come at: passed either way, the same halfway.
        {"axis reversed", {0, 0, -500}, {0, 0, 0}, {500 * std::sin(0.698f), 0, 500 * std::cos(0.698f)}, {0, 0, -1}, true, 20.0f},
        // A zigzag's ring faces the mean course; the halfway is held to the ring's slant.
        {"held to the slant", {0, 0, -500}, {0, 0, 0}, {500, 0, 0}, {-0.5f, 0, 0.866f}, true, 15.0f},
        // No ring after: the way in.
        {"no ring after", {-300, 0, -300}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, false, 45.0f},
        // Come at from its side, it is crossed straight in, edge-on.
        {"edge-on", {-800, 0, 0}, {0, 0, 0}, {0, 0, 800}, {0, 0, 1}, true, 90.0f},
    };
    for (const Case& c : cases) {
        const Vector3 way = PlanePilot::crossingWay(c.from, c.ring, c.hasAfter ? &c.after : nullptr, c.axis);
        EXPECT_NEAR(glm::length(way), 1.0f, 1e-4f) << c.what;
        EXPECT_NEAR(way.y, 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(PlanePilot::wrapDegrees(headingOf(way) - c.heading), 0.0f, 0.5f) << c.what;
    }
}

TEST(PlanePilotRing, ThroughRingKeepsInsideTheTrigger) {
    RingCourse ring;
    ring.halfWidth = 18.0f;
    ring.halfHeight = 18.0f;
    struct Case {
        float across, up;
        bool through;
    };
    // The old judgement took 45 m off as through; the trigger is 18 m each side.
    const Case cases[] = {{0, 0, true},     {17.5f, 0, true},  {-17.5f, 5, true}, {0, -18.5f, true},
                          {20.0f, 0, false}, {45.0f, 0, false}, {0, 20.0f, false}, {-19.5f, -19.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PlanePilot::throughRing(c.across, c.up, ring), c.through) << c.across << ", " << c.up;
}

TEST(PlanePilotRing, LineMeetsTheRingAlongItsCrossingAndBendsOnTowardsTheNext) {
    // From the origin heading +z, to a ring 600 m on and 200 m right, crossed heading 45 degrees,
    // the ring after lying further round to the right.
    RingLine line;
    const Vector3 ring{200, 80, 600};
    const Vector3 crossing = glm::normalize(Vector3{1, 0, 1});
    const Vector3 after{600, 80, 900};
    line.build({0, 40, 0}, {0, 0, 1}, ring, crossing, &after);
    ASSERT_TRUE(line.built());

    // At the start: on the line, heading along +z, the turn to the right ahead.
    RingLine::Fix start = line.track({0, 40, 0}, 100.0f, 0.0f);
    EXPECT_NEAR(start.across, 0.0f, 0.5f);
    EXPECT_NEAR(start.heading, 0.0f, 3.0f);
    EXPECT_GT(start.curvature, 0.0f);
    EXPECT_NEAR(start.height, 40.0f, 2.0f);

    // Standing off to the left of the start reads as left of the line (negative).
    RingLine::Fix left = line.track({-20, 40, 0}, 100.0f, 0.0f);
    EXPECT_NEAR(left.across, -20.0f, 1.0f);

    // Followed along, the line passes through the ring heading the crossing's way, and the height
    // climbs to the ring's by then.
    RingLine::Fix at = line.track(ring, 0.0f, 0.0f);
    EXPECT_NEAR(at.across, 0.0f, 1.0f);
    EXPECT_NEAR(PlanePilot::wrapDegrees(at.heading - 45.0f), 0.0f, 6.0f);
    EXPECT_NEAR(at.height, 80.0f, 2.0f);
    // Past the ring it still turns right, as a steady course would, instead of running on straight.
    RingLine::Fix past = line.track(ring + crossing * 40.0f, 60.0f, 0.0f);
    EXPECT_GT(past.curvature, 0.0f);
    EXPECT_GT(past.along, at.along);
}

}  // namespace
