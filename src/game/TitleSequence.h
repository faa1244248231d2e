#pragma once
// The picture of a title sequence, our own stand-in for a video file: a dawn sky over the sea,
// a helicopter silhouette crossing with its rotors turning, then the title landing with a flash
// while the helicopter heads away to the islands, a studio line under the title and a fade to
// black at the end.
//
// A TitlePicture asset describes its texts and when each part happens, in seconds of the clip
// that shows it, so the picture can be timed to the clip's sound track:
//
//   {"asset": "TitlePicture", "fields": {"sequence": {"title": "AEROLITH", "studio": "...",
//     "crossingStart": 0.0, "crossingEnd": 2.3, "titleStart": 2.0, "titleSettle": 0.4,
//     "studioStart": 3.0, "fadeOutStart": 6.2}}}
//
// titleFrameAt is pure: the picture at a time, for tests and for drawTitleFrame, which draws it
// with the immediate-mode GUI (nothing in headless runs). Neither allocates.
#include <string>

#include "platform/core/Math.h"
#include "platform/gui/Gui.h"
#include "platform/video/VideoPlayer.h"

namespace platform {
template <class R>
class RecordBuilder;
template <class T>
class ClassBuilder;
}  // namespace platform

namespace Aerolith {

struct TitleSequence {
    std::string title;
    std::string studio;
    float crossingStart = 0.0f;  // the helicopter enters at the left edge
    float crossingEnd = 0.0f;    // and has left at the right edge
    float titleStart = 0.0f;     // the title lands
    float titleSettle = 0.0f;    // seconds from landing to its resting size
    float studioStart = 0.0f;    // the studio line fades in
    float fadeOutStart = 0.0f;   // the picture fades to black by the end of the clip

    static void reflectRecord(platform::RecordBuilder<TitleSequence>& b);
};

enum class TitlePhase { Approach, TitleIn, Hold, FadeOut };

// What the picture holds at one moment. Positions are fractions of the picture (0..1, y down).
struct TitleFrame {
    TitlePhase phase = TitlePhase::Approach;
    float daylight = 0.0f;        // 0 before dawn, 1 full morning
    bool helicopterVisible = false;
    platform::Vector2 helicopter{0.0f, 0.0f};
    float rotorDegrees = 0.0f;    // main rotor's turn; the tail rotor turns faster
    // Once across, it comes back small from the right and heads away towards the islands.
    bool departing = false;
    platform::Vector2 departure{0.0f, 0.0f};
    float departureScale = 0.0f;  // of its size while crossing
    float titleAlpha = 0.0f;
    float titleScale = 1.0f;      // 1 at rest, larger while it lands
    float flash = 0.0f;           // white over the picture when the title lands
    float studioAlpha = 0.0f;
    float fade = 0.0f;            // black over everything
};

// `time` is clamped to 0..duration.
TitleFrame titleFrameAt(const TitleSequence& sequence, double time, double duration);

void drawTitleFrame(const TitleSequence& sequence, const TitleFrame& frame, const platform::GuiRect& picture);

// The title sequence as the picture of a video clip.
class TitlePicture final : public platform::VideoPicture {
public:
    TitleSequence sequence;

    void draw(double time, double duration, const platform::GuiRect& screen) const override;
    static void reflect(platform::ClassBuilder<TitlePicture>& b);
};

}  // namespace Aerolith
