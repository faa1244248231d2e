// The aeroplane pilot's way onto a runway: from where it joins the centre line at once and from
// where it flies out to the turn-in point first, and the flare that sets it down on a short strip.
#include <gtest/gtest.h>

#include <cmath>

#include "input/PlanePilot.h"

namespace {

using Aerolith::PlaneControls;
using Aerolith::PlaneFigures;
using Aerolith::PlanePilot;
using Aerolith::PlaneReading;
using Aerolith::RunwayLine;
using platform::Vector3;

// A 1500 m runway along +x at sea level, landed towards +x; its aiming point is 200 m in, at
// x = -550.
RunwayLine runway() {
    RunwayLine r;
    r.centre = {0.0f, 1.0f, 0.0f};
    r.direction = {1.0f, 0.0f, 0.0f};
    r.length = 1500.0f;
    return r;
}

PlaneReading flying(const Vector3& position, float headingDegrees, float speed) {
    PlaneReading r;
    const float h = headingDegrees / 57.29578f;
    r.position = position;
    r.forward = {std::sin(h), 0.0f, std::cos(h)};
    r.right = {std::cos(h), 0.0f, -std::sin(h)};
    r.velocity = r.forward * speed;
    r.grounded = false;
    r.groundFound = true;
    r.groundHeight = 0.0f;
    return r;
}

// Joined, it is on the final at once with the gear and the flaps out.
TEST(PlanePilotLanding, JoinsTheLineWhereTheTurnAndTheHeightFitAndFliesOutOtherwise) {
    PlaneFigures figures;  // lift full at 40 m/s: the steepest path is about 5.7 degrees
    figures.hasLandingGear = true;
    struct Case {
        const char* what;
        Vector3 position;
        float heading;  // 90 is along the runway
        bool joins;
    };
    const Case cases[] = {
        {"lined up 3 km out", {-3550, 180, 0}, 90.0f, true},
        // The way in to a far strip: well out beside the line, 65 degrees off it.
        {"beside the line, turning in", {-3000, 250, 300}, 155.0f, true},
        {"lined up but too high to get down", {-2050, 600, 0}, 90.0f, false},
        {"close in, square to the line", {-1200, 120, -400}, 0.0f, false},
        {"far out, heading away", {-8000, 200, 0}, 270.0f, false},
        {"past the runway", {600, 150, 0}, 90.0f, false},
    };
    for (const Case& c : cases) {
        PlanePilot pilot;
        const PlaneReading reading = flying(c.position, c.heading, 55.0f);
        pilot.land(runway(), reading);
        const PlaneControls controls = pilot.steer(reading, figures, 1.0f / 45.0f);
        EXPECT_EQ(pilot.onFinal(), c.joins) << c.what;
        if (c.joins) {
            EXPECT_TRUE(controls.flaps == -1.0f && controls.landingGear) << c.what;
        }
    }
}

// Flaring over the runway the sink eases off with the height: from 8 m it comes down faster
// than the last metre's gentle touch, so a fast aeroplane does not float past a short strip.
TEST(PlanePilotLanding, TheFlareSinksFasterHighThanLow) {
    PlaneFigures figures;
    figures.hasLandingGear = true;
    PlanePilot pilot;
    // Joined high and close, so the final is a steep one, and flown to the flare.
    pilot.land(runway(), flying({-2600, 200, 0}, 90.0f, 45.0f));
    PlaneReading r = flying({-600, 8, 0}, 90.0f, 42.0f);
    r.velocity.y = -4.0f;
    pilot.steer(r, figures, 1.0f / 45.0f);  // from the final into the flare
    auto pitchAt = [&](float height) {
        PlaneReading at = flying({-560, 1.0f + height, 0}, 90.0f, 42.0f);
        at.velocity.y = -2.0f;
        return pilot.steer(at, figures, 1.0f / 45.0f).pitch;
    };
    // +1 pitches the nose down: high up it is let sink on, near the runway it is held up.
    EXPECT_GT(pitchAt(7.0f), pitchAt(1.0f));
}

}  // namespace
