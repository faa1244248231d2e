#include "game/TitleSequence.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"

namespace Aerolith {

using namespace platform;

namespace {

constexpr float kPi = 3.14159265f;

// Motion.
constexpr float kOffscreen = 0.25f;            // fraction of the width beyond each edge
constexpr float kCrossingHigh = 0.30f, kCrossingLow = 0.44f;  // heights, entering low, leaving high
constexpr float kBobHeight = 0.012f, kBobPerSecond = 0.7f;
constexpr float kNoseDownDegrees = 7.0f;
// Slow enough that a 30-picture-a-second clip shows the blades turning, not flickering.
constexpr float kRotorTurnsPerSecond = 1.9f;
constexpr float kTailRotorRatio = 1.45f;
constexpr float kReturnDelay = 0.5f;           // seconds out of the picture before it heads away
constexpr Vector2 kDepartureFrom{0.93f, 0.50f}, kDepartureTo{0.58f, 0.635f};
constexpr float kDepartureScaleFrom = 0.32f, kDepartureScaleTo = 0.10f;
constexpr float kTitleOvershoot = 0.6f;        // the title lands from 1.6 times its size
constexpr float kTitlePushIn = 0.04f;          // and keeps growing this much until the end
constexpr float kTitleAppearShare = 0.4f;      // of the settle time, to reach full opacity
constexpr float kFlashPeak = 0.55f, kFlashSeconds = 0.5f;
constexpr float kStudioFadeSeconds = 0.8f;

// Layout, in fractions of the picture's height unless named otherwise.
constexpr float kHorizon = 0.68f;
constexpr float kHelicopterUnit = 0.085f;      // the silhouette's unit of length
// On a narrow screen the silhouette is sized by the width instead, so that it still crosses from
// beyond one edge to beyond the other.
constexpr float kNarrowWidthShare = 0.8f;
constexpr float kTitleCentre = 0.40f, kTitleSize = 0.16f;
constexpr float kStudioGap = 0.12f, kStudioSize = 0.04f;
constexpr float kUnderlineGap = 0.085f, kUnderlineThickness = 0.004f;
constexpr float kTextWidthShare = 0.85f;       // of the width, at most, on a narrow screen

// Colours: night end and morning end of the dawn.
constexpr Color kSkyTopNight{0.04f, 0.06f, 0.16f, 1.0f}, kSkyTopDay{0.18f, 0.40f, 0.76f, 1.0f};
constexpr Color kHorizonNight{0.30f, 0.18f, 0.30f, 1.0f}, kHorizonDay{0.98f, 0.72f, 0.48f, 1.0f};
constexpr Color kSeaNight{0.04f, 0.06f, 0.12f, 1.0f}, kSeaDay{0.10f, 0.27f, 0.42f, 1.0f};
constexpr Color kDeepSea{0.02f, 0.04f, 0.09f, 1.0f};
constexpr Color kIslandNight{0.05f, 0.06f, 0.10f, 1.0f}, kIslandDay{0.10f, 0.17f, 0.22f, 1.0f};
constexpr Color kSun{1.0f, 0.88f, 0.62f, 1.0f};
constexpr Color kSilhouette{0.03f, 0.04f, 0.07f, 1.0f};
constexpr Color kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kStudioColor{1.0f, 0.93f, 0.82f, 1.0f};

float smooth(float x) { return x * x * (3.0f - 2.0f * x); }
float easeOut(float x) { return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x); }

// How far `time` is through the span starting at `start`; a span of no length is passed at once.
float progress(double time, float start, float span) {
    if (span <= 0.0f) return time >= start ? 1.0f : 0.0f;
    return math::clamp01(static_cast<float>((time - start) / span));
}

Color mix(Color a, Color b, float t) {
    return {math::lerp(a.r, b.r, t), math::lerp(a.g, b.g, t), math::lerp(a.b, b.b, t), math::lerp(a.a, b.a, t)};
}

Color withAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

TitlePhase phaseAt(const TitleSequence& s, double time) {
    if (time < s.titleStart) return TitlePhase::Approach;
    if (time < s.titleStart + s.titleSettle) return TitlePhase::TitleIn;
    if (time < s.fadeOutStart) return TitlePhase::Hold;
    return TitlePhase::FadeOut;
}

void placeHelicopter(const TitleSequence& s, double time, TitleFrame& f) {
    f.helicopterVisible = time >= s.crossingStart && time <= s.crossingEnd && s.crossingEnd > s.crossingStart;
    const float across = progress(time, s.crossingStart, s.crossingEnd - s.crossingStart);
    const float bob = kBobHeight * std::sin(2.0f * kPi * kBobPerSecond * static_cast<float>(time));
    f.helicopter = {math::lerp(-kOffscreen, 1.0f + kOffscreen, across),
                    math::lerp(kCrossingLow, kCrossingHigh, smooth(across)) + bob};
    f.rotorDegrees = std::fmod(360.0f * kRotorTurnsPerSecond * static_cast<float>(time), 360.0f);
}

void placeDeparture(const TitleSequence& s, double time, double duration, TitleFrame& f) {
    const float start = s.crossingEnd + kReturnDelay;
    f.departing = time >= start && time <= duration;
    const float away = progress(time, start, static_cast<float>(duration) - start);
    f.departure = {math::lerp(kDepartureFrom.x, kDepartureTo.x, away), math::lerp(kDepartureFrom.y, kDepartureTo.y, away)};
    f.departureScale = math::lerp(kDepartureScaleFrom, kDepartureScaleTo, away);
}

void placeTitle(const TitleSequence& s, double time, double duration, TitleFrame& f) {
    const float landed = progress(time, s.titleStart, s.titleSettle);
    f.titleAlpha = progress(time, s.titleStart, kTitleAppearShare * s.titleSettle);
    f.titleScale = 1.0f + kTitleOvershoot * (1.0f - easeOut(landed)) +
                   kTitlePushIn * progress(time, s.titleStart, static_cast<float>(duration) - s.titleStart);
    if (time >= s.titleStart) {
        const float gone = progress(time, s.titleStart, kFlashSeconds);
        f.flash = kFlashPeak * (1.0f - gone) * (1.0f - gone);
    }
    f.studioAlpha = smooth(progress(time, s.studioStart, kStudioFadeSeconds));
}

// --- drawing ---------------------------------------------------------------------------------

// The picture's rectangle, with lengths in fractions of its height.
struct Canvas {
    GuiRect picture;
    float height;
    explicit Canvas(const GuiRect& r) : picture(r), height(r.height) {}
    Vector2 at(float x, float y) const { return {picture.x + x * picture.width, picture.y + y * height}; }
};

void drawBackdrop(const Canvas& c, float daylight) {
    const GuiRect& p = c.picture;
    const float horizonY = p.y + kHorizon * c.height;
    Gui::rectGradient({p.x, p.y, p.width, horizonY - p.y}, mix(kSkyTopNight, kSkyTopDay, daylight),
                      mix(kHorizonNight, kHorizonDay, daylight));
    // The sun rises out of the sea behind the islands; the sea then hides its lower half.
    const Vector2 sun = {p.x + 0.66f * p.width, horizonY + math::lerp(0.05f, -0.07f, daylight) * c.height};
    Gui::circle(sun, 0.10f * c.height, withAlpha(kSun, 0.18f * daylight));
    Gui::circle(sun, 0.05f * c.height, withAlpha(kSun, 0.35f + 0.65f * daylight));
    // Three islands on the horizon, each a few hilltops: caps of circles the sea cuts off.
    const Color island = mix(kIslandNight, kIslandDay, daylight);
    struct Hill {
        float x, depth, radius;
    };
    for (const Hill& h : {Hill{0.07f, 0.08f, 0.13f}, Hill{0.15f, 0.10f, 0.17f}, Hill{0.24f, 0.04f, 0.07f},
                          Hill{0.43f, 0.07f, 0.10f}, Hill{0.50f, 0.05f, 0.065f}, Hill{0.78f, 0.04f, 0.07f},
                          Hill{0.86f, 0.09f, 0.16f}, Hill{0.95f, 0.06f, 0.10f}}) {
        Gui::circle({p.x + h.x * p.width, horizonY + h.depth * c.height}, h.radius * c.height, island);
    }
    Gui::rectGradient({p.x, horizonY, p.width, p.y + c.height - horizonY}, mix(kSeaNight, kSeaDay, daylight), kDeepSea);
    // The sun's glitter on the water, in short strokes below it.
    for (int i = 1; i <= 4; ++i) {
        const float y = horizonY + 0.03f * static_cast<float>(i) * c.height;
        const float half = (0.06f - 0.01f * static_cast<float>(i)) * c.height;
        Gui::line({sun.x - half, y}, {sun.x + half, y}, withAlpha(kSun, 0.35f * daylight), 0.006f * c.height);
    }
}

// The rectangle with these two corners, in any order.
GuiRect rectBetween(Vector2 a, Vector2 b) {
    const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A side view in units of `k` pixels about `centre`, the nose to the right (`facing` 1) or to
// the left (-1).
void drawHelicopter(Vector2 centre, float k, float facing, float rotorDegrees, float daylight) {
    auto p = [&](float x, float y) { return Vector2{centre.x + facing * x * k, centre.y + y * k}; };
    Gui::beginRotation(facing * kNoseDownDegrees, centre);
    // Tail boom, fin and tail rotor behind the cabin.
    Gui::triangle(p(-0.6f, -0.40f), p(-0.6f, 0.25f), p(-3.3f, -0.18f), kSilhouette);
    Gui::triangle(p(-2.9f, -0.15f), p(-3.55f, -0.10f), p(-3.45f, -0.95f), kSilhouette);
    const Vector2 hub = p(-3.3f, -0.35f);
    const float tail = rotorDegrees * kTailRotorRatio * kPi / 180.0f;
    Gui::circle(hub, 0.5f * k, withAlpha(kSilhouette, 0.25f));
    for (float blade : {0.0f, 0.5f * kPi}) {
        const Vector2 d{std::cos(tail + blade) * 0.5f * k, std::sin(tail + blade) * 0.5f * k};
        Gui::line(hub - d, hub + d, kSilhouette, 0.09f * k);
    }
    // Cabin with a glint of the dawn on its window.
    Gui::rect(rectBetween(p(-0.95f, -0.62f), p(0.95f, 0.65f)), kSilhouette, 0.6f * k);
    Gui::circle(p(0.45f, 0.0f), 0.72f * k, kSilhouette);
    Gui::circle(p(0.75f, -0.12f), 0.34f * k, withAlpha(kHorizonDay, 0.10f + 0.15f * daylight));
    // Skids.
    Gui::line(p(-0.5f, 0.6f), p(-0.65f, 1.05f), kSilhouette, 0.10f * k);
    Gui::line(p(0.5f, 0.6f), p(0.65f, 1.05f), kSilhouette, 0.10f * k);
    Gui::line(p(-1.15f, 1.05f), p(1.25f, 1.05f), kSilhouette, 0.10f * k);
    Gui::line(p(1.25f, 1.05f), p(1.5f, 0.85f), kSilhouette, 0.10f * k);
    // Mast and main rotor, seen edge on: the blade pair shortens and lengthens as it turns, over
    // the faint disc of its sweep.
    Gui::rect(rectBetween(p(-0.12f, -0.95f), p(0.14f, -0.55f)), kSilhouette);
    const Vector2 mast = p(0.0f, -0.95f);
    const Vector2 reach{3.0f * k, 0.0f};
    Gui::line(mast - reach, mast + reach, withAlpha(kSilhouette, 0.3f), 0.08f * k);
    const float blade = std::max(std::abs(std::cos(rotorDegrees * kPi / 180.0f)), 0.08f);
    Gui::line(mast - blade * reach, mast + blade * reach, kSilhouette, 0.13f * k);
    Gui::endRotation();
}

// `size`, or less where the text would not fit across the picture.
float fittedSize(std::string_view text, float size, float width) {
    const float natural = Gui::textSize(text, size).x;
    const float room = kTextWidthShare * width;
    return natural > room ? size * room / natural : size;
}

void drawTitle(const Canvas& c, const TitleSequence& s, const TitleFrame& f) {
    const GuiRect& p = c.picture;
    const float restingSize = fittedSize(s.title, kTitleSize * c.height, p.width);
    if (f.titleAlpha > 0.0f) {
        const float size = restingSize * f.titleScale;
        const float centreY = p.y + kTitleCentre * c.height;
        Gui::label({p.x, centreY - size, p.width, 2.0f * size}, s.title, withAlpha(kTitleColor, f.titleAlpha), size);
    }
    if (f.studioAlpha <= 0.0f) return;
    // A rule grows out from the middle between the title and the studio line.
    const float halfRule = 0.5f * Gui::textSize(s.title, restingSize).x * f.studioAlpha;
    const Vector2 rule = c.at(0.5f, kTitleCentre + kUnderlineGap);
    Gui::line(rule - Vector2{halfRule, 0.0f}, rule + Vector2{halfRule, 0.0f}, withAlpha(kStudioColor, 0.8f * f.studioAlpha),
              kUnderlineThickness * c.height);
    const float size = fittedSize(s.studio, kStudioSize * c.height, p.width);
    const float y = p.y + (kTitleCentre + kStudioGap) * c.height;
    Gui::label({p.x, y - size, p.width, 2.0f * size}, s.studio, withAlpha(kStudioColor, f.studioAlpha), size);
}

}  // namespace

void TitleSequence::reflectRecord(RecordBuilder<TitleSequence>& b) {
    b.field("title", &TitleSequence::title).field("studio", &TitleSequence::studio);
    b.field("crossingStart", &TitleSequence::crossingStart).field("crossingEnd", &TitleSequence::crossingEnd);
    b.field("titleStart", &TitleSequence::titleStart).field("titleSettle", &TitleSequence::titleSettle);
    b.field("studioStart", &TitleSequence::studioStart).field("fadeOutStart", &TitleSequence::fadeOutStart);
}

TitleFrame titleFrameAt(const TitleSequence& sequence, double time, double duration) {
    time = std::clamp(time, 0.0, std::max(duration, 0.0));
    TitleFrame f;
    f.phase = phaseAt(sequence, time);
    f.daylight = easeOut(progress(time, 0.0f, sequence.fadeOutStart));
    placeHelicopter(sequence, time, f);
    placeDeparture(sequence, time, duration, f);
    placeTitle(sequence, time, duration, f);
    f.fade = smooth(progress(time, sequence.fadeOutStart, static_cast<float>(duration) - sequence.fadeOutStart));
    return f;
}

void drawTitleFrame(const TitleSequence& sequence, const TitleFrame& frame, const GuiRect& picture) {
    if (!Gui::drawing()) return;
    const Canvas canvas(picture);
    drawBackdrop(canvas, frame.daylight);
    const float unit = kHelicopterUnit * std::min(picture.height, kNarrowWidthShare * picture.width);
    if (frame.helicopterVisible) {
        drawHelicopter(canvas.at(frame.helicopter.x, frame.helicopter.y), unit, 1.0f, frame.rotorDegrees, frame.daylight);
    }
    if (frame.departing) {
        drawHelicopter(canvas.at(frame.departure.x, frame.departure.y), unit * frame.departureScale, -1.0f,
                       frame.rotorDegrees, frame.daylight);
    }
    drawTitle(canvas, sequence, frame);
    if (frame.flash > 0.0f) Gui::rect(picture, {1.0f, 1.0f, 1.0f, frame.flash});
    if (frame.fade > 0.0f) Gui::rect(picture, {0.0f, 0.0f, 0.0f, frame.fade});
}

void TitlePicture::draw(double time, double duration, const GuiRect& screen) const {
    drawTitleFrame(sequence, titleFrameAt(sequence, time, duration), screen);
}

void TitlePicture::reflect(ClassBuilder<TitlePicture>& b) { b.field("sequence", &TitlePicture::sequence); }

}  // namespace Aerolith
