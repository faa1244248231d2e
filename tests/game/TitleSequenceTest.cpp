// The intro's picture: what the title sequence shows at each moment of its clip, and that the
// video player shows it from its own time.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/EngineFixture.h"
#include "game/GameTypes.h"
#include "game/TitleSequence.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/video/VideoPlayer.h"

using namespace platform;
using namespace Aerolith;

namespace {

// With the fade starting at 6.0, this length leaves it exactly one second, so 6.5 is its middle.
constexpr double kDuration = 7.0;

// The title starts at 2.0 while the helicopter is still crossing until 2.5, so the two overlap for
// half a second. The title settles at 2.5 as well, which makes that moment the end of both spans.
TitleSequence sequence() {
    TitleSequence s;
    s.title = "TITLE";
    s.studio = "STUDIO";
    s.crossingStart = 0.5f;
    s.crossingEnd = 2.5f;
    s.titleStart = 2.0f;
    s.titleSettle = 0.5f;
    s.studioStart = 3.0f;
    s.fadeOutStart = 6.0f;
    return s;
}

TitleFrame at(double time) { return titleFrameAt(sequence(), time, kDuration); }

// A boundary belongs to the phase it opens: 1.99 is still Approach and 2.0 is already TitleIn.
// Times outside the clip take the nearest phase, so -1 counts as Approach and 9 as FadeOut.
TEST(TitleSequence, PhasesFollowTheClipsTimes) {
    struct Case {
        double time;
        TitlePhase phase;
    };
    for (const Case& c : std::vector<Case>{{-1.0, TitlePhase::Approach},
                                           {0.0, TitlePhase::Approach},
                                           {1.99, TitlePhase::Approach},
                                           {2.0, TitlePhase::TitleIn},
                                           {2.49, TitlePhase::TitleIn},
                                           {2.5, TitlePhase::Hold},
                                           {5.99, TitlePhase::Hold},
                                           {6.0, TitlePhase::FadeOut},
                                           {7.0, TitlePhase::FadeOut},
                                           {9.0, TitlePhase::FadeOut}}) {
        EXPECT_EQ(at(c.time).phase, c.phase) << "at " << c.time;
    }
}

TEST(TitleSequence, HelicopterCrossesFromEdgeToEdgeWithItsRotorTurning) {
    // Both ends of the crossing count as visible: 0.5 and 2.5 show the helicopter, and 0.05 s
    // outside them it is gone.
    EXPECT_FALSE(at(0.45).helicopterVisible);
    EXPECT_FALSE(at(2.55).helicopterVisible);
    ASSERT_TRUE(at(0.5).helicopterVisible);
    ASSERT_TRUE(at(2.5).helicopterVisible);
    // Positions are fractions of the picture, 0 at the left edge and 1 at the right, with y
    // growing downwards.
    EXPECT_LT(at(0.5).helicopter.x, -0.1f) << "it enters from beyond the left edge";
    EXPECT_GT(at(2.5).helicopter.x, 1.1f) << "and leaves beyond the right edge";
    // The first step is compared with this value too, so the entry point has to lie between -1 and
    // -0.1.
    float lastX = -1.0f;
    for (double t = 0.5; t <= 2.5; t += 1.0 / 30.0) {
        const TitleFrame f = at(t);
        EXPECT_GT(f.helicopter.x, lastX) << "at " << t;
        EXPECT_GT(f.helicopter.y, 0.1f) << "in the sky, at " << t;
        EXPECT_LT(f.helicopter.y, 0.6f) << "above the sea, at " << t;
        lastX = f.helicopter.x;
        // From one picture to the next the blades have moved, and not by a half turn, which
        // would look like standing still for a two-bladed rotor.
        const float turn = std::fmod(at(t + 1.0 / 30.0).rotorDegrees - f.rotorDegrees + 360.0f, 180.0f);
        // Adding 360 keeps a wrapped angle positive: from 350 to 10 gives 20. The remainder by 180
        // then treats a half turn as no turn, so a step of 182 degrees counts as 2 and fails here,
        // and one of 178 fails the next check.
        EXPECT_GT(turn, 5.0f) << "at " << t;
        EXPECT_LT(turn, 175.0f) << "at " << t;
    }
}

TEST(TitleSequence, HelicopterThenHeadsAwayTowardsTheHorizon) {
    // The departure may begin only after the crossing has ended at 2.5, and must have begun by
    // 3.2.
    for (double t : {0.0, 1.0, 2.5}) EXPECT_FALSE(at(t).departing) << "at " << t;
    const TitleFrame first = at(3.2);
    ASSERT_TRUE(first.departing);
    EXPECT_FALSE(first.helicopterVisible) << "one helicopter at a time";
    TitleFrame last = first;
    // Steps of 0.5 add up exactly, so the loop does reach 7.0. The helicopter must therefore keep
    // shrinking and sinking through the whole fade, as standing still for one step fails the
    // strict comparisons.
    for (double t = 3.5; t <= kDuration; t += 0.5) {
        const TitleFrame f = at(t);
        ASSERT_TRUE(f.departing) << "at " << t;
        EXPECT_LT(f.departureScale, last.departureScale) << "smaller as it goes, at " << t;
        EXPECT_GT(f.departure.y, last.departure.y) << "lower towards the horizon, at " << t;
        last = f;
    }
    // By now last holds the frame at 7.0, so this compares the two ends of the departure.
    EXPECT_LT(last.departureScale, 0.5f * first.departureScale);
}

TEST(TitleSequence, TitleLandsWithAFlashAndSettles) {
    const TitleFrame before = at(1.99);
    EXPECT_EQ(before.titleAlpha, 0.0f);
    EXPECT_EQ(before.flash, 0.0f);
    EXPECT_EQ(before.studioAlpha, 0.0f);

    const TitleFrame landing = at(2.0);
    EXPECT_GT(landing.flash, 0.3f);
    EXPECT_GT(landing.titleScale, 1.4f);
    float lastScale = landing.titleScale;
    // The scale must fall at each step, which rules out a bounce on landing. Repeated additions of
    // 0.05 may land slightly beyond 2.5 and skip it, so the settled title is checked on its own
    // below.
    for (double t = 2.05; t <= 2.5; t += 0.05) {
        EXPECT_LT(at(t).titleScale, lastScale) << "it shrinks onto its place, at " << t;
        lastScale = at(t).titleScale;
    }
    const TitleFrame settled = at(2.5);
    EXPECT_FLOAT_EQ(settled.titleAlpha, 1.0f);
    EXPECT_NEAR(settled.titleScale, 1.0f, 0.05f);
    EXPECT_EQ(settled.flash, 0.0f);
    // The studio line starts at 3.0, so it is absent when the title settles and fully in one
    // second after its start.
    EXPECT_EQ(settled.studioAlpha, 0.0f);
    EXPECT_FLOAT_EQ(at(4.0).studioAlpha, 1.0f);
}

TEST(TitleSequence, DawnBreaksThenThePictureFadesToBlack) {
    EXPECT_EQ(at(0.0).daylight, 0.0f);
    EXPECT_GT(at(2.0).daylight, at(1.0).daylight);
    EXPECT_FLOAT_EQ(at(6.0).daylight, 1.0f);
    // The fade stays at exactly 0 until 6.0, is partway at 6.5 and reaches 1 with the end of the
    // clip.
    EXPECT_EQ(at(5.99).fade, 0.0f);
    EXPECT_GT(at(6.5).fade, 0.0f);
    EXPECT_LT(at(6.5).fade, 1.0f);
    EXPECT_FLOAT_EQ(at(7.0).fade, 1.0f);
    EXPECT_FLOAT_EQ(at(60.0).fade, 1.0f) << "past the end it holds the last picture";
}

// A clip whose parts all happen at once, or that has no length at all, still gives a picture.
TEST(TitleSequence, SpansOfNoLengthHappenAtOnce) {
    const TitleSequence instant;  // every time 0
    // With duration 0 the fade has no length either, while duration 1 gives it a real span from 0
    // to 1.
    for (double duration : {0.0, 1.0}) {
        for (double time : {0.0, 0.5, 1.0}) {
            const TitleFrame f = titleFrameAt(instant, time, duration);
            // Dividing by a span of no length would give NaN or infinity, which would then reach
            // the drawing as a position, scale or alpha.
            for (float v : {f.daylight, f.helicopter.x, f.helicopter.y, f.rotorDegrees, f.titleAlpha, f.titleScale,
                            f.flash, f.studioAlpha, f.fade}) {
                EXPECT_TRUE(std::isfinite(v)) << "duration " << duration << ", time " << time;
            }
            // Although a crossing normally includes its ends, one that starts and ends at the same
            // moment shows no helicopter, even at that moment.
            EXPECT_FALSE(f.helicopterVisible);
            EXPECT_FLOAT_EQ(f.titleAlpha, 1.0f);
            // Duration 0 brings all three times here, duration 1 only the last.
            if (time >= duration) {
                EXPECT_FLOAT_EQ(f.fade, 1.0f);
            }
        }
    }
}

// Both sets of types are registered because the test loads a platform video clip whose picture is
// one of the game's own types.
class VideoPictureTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        registerPlatformTypes();
        registerGameTypes();
    }
};

// The shipped intro: its picture is timed to its sound track and everything happens within it.
TEST_F(VideoPictureTest, IntroSequenceFitsItsSoundTrack) {
    const auto clip = Resources::load<VideoClip>("Video/Intro");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->audioTracks.size(), 1u);
    ASSERT_TRUE(clip->audioTracks[0]);
    // Sound and picture may differ by at most one frame: 0.04 s for a clip at 25 frames a second.
    EXPECT_NEAR(clip->duration, clip->audioTracks[0]->length(), 1.0f / clip->frameRate);
    const auto picture = std::dynamic_pointer_cast<const TitlePicture>(clip->picture);
    ASSERT_TRUE(picture) << "the intro shows the title sequence";
    const TitleSequence& s = picture->sequence;
    EXPECT_FALSE(s.title.empty());
    // The order is strict, so none of these spans may be empty. The title is not compared with the
    // end of the crossing, as the two may overlap.
    EXPECT_LT(s.crossingStart, s.crossingEnd);
    EXPECT_LT(s.titleStart, s.studioStart);
    EXPECT_LT(s.studioStart, s.fadeOutStart);
    // The fade needs time before the clip ends and must be complete at its last moment, because
    // the intro holds that picture while the menu loads.
    EXPECT_LT(s.fadeOutStart, clip->duration);
    EXPECT_FLOAT_EQ(titleFrameAt(s, clip->duration, clip->duration).fade, 1.0f);
}

}  // namespace
