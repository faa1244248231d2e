/*
 * Turns a press by mouse, touch or the named virtual stick into a deflection inside the unit
 * circle and shares it through `axis` and `held`. Each update() keeps one order: grab() may take a
 * grip, follow() refreshes the deflection or lets go, and publish() writes the result if the claim
 * allows it. The grip decides which source is read, so a second pointer can't take over a stick
 * that is already held. letGo() only marks the return to rest as due and publish() delivers it,
 * which is why reset() calls both. draw() shows the same deflection and changes nothing.
 */
#include "platform/gui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Gui.h"

namespace platform {
namespace {

// The look of a mobile game's thumb stick: dark glass with a bright rim, the rim lighting up in
// the accent colour while a thumb is on it. Everything is translucent so the world shows through.
constexpr Color kBaseRest{0.05f, 0.07f, 0.10f, 0.28f};
constexpr Color kBaseHeld{0.05f, 0.07f, 0.10f, 0.40f};
constexpr Color kRimRest{1.0f, 1.0f, 1.0f, 0.38f};
constexpr Color kRimHeld{0.96f, 0.56f, 0.16f, 0.90f};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.30f};
constexpr Color kHint{1.0f, 1.0f, 1.0f, 0.24f};
constexpr Color kHintLit{0.96f, 0.56f, 0.16f, 1.0f};
constexpr Color kKnobRest{0.92f, 0.94f, 0.97f, 0.55f};
constexpr Color kKnobHeld{1.0f, 1.0f, 1.0f, 0.92f};
constexpr Color kKnobShine{1.0f, 1.0f, 1.0f, 0.35f};

constexpr float kKnobRadius = 0.36f;  // of the circle's radius

// Non-finite input becomes rest, so a NaN never reaches the readers. A vector longer than 1 keeps
// its direction only: (3, 4) has length 5 and becomes (0.6, 0.8).
Vector2 insideCircle(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0.0f, 0.0f};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1.0f ? v / length : v;
}

float radiusOf(const ScreenRect& area) { return 0.5f * std::min(area.width, area.height); }
Vector2 centreOf(const ScreenRect& area) { return {area.x + 0.5f * area.width, area.y + 0.5f * area.height}; }

// Searches by finger id instead of relying on a position in the touch list. On false `out` may
// hold some other finger's touch, so test the result before reading it.
bool findTouch(int64_t finger, Touch& out) {
    for (int i = 0; i < Input::touchCount(); ++i) {
        out = Input::getTouch(i);
        if (out.fingerId == finger) return true;
    }
    return false;
}

// Blends alpha too and does not clamp t. draw() keeps t in range: it floors it at 0, and a
// deflection no longer than 1 can't project further than that.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A small arrowhead on the circle's inner edge pointing outwards along `dir` (GUI pixels, y down).
void drawHint(Vector2 centre, float radius, Vector2 dir, Color color) {
    // `dir` turned by a quarter, with the same length. For a radius of 100 the tip lies 86 from
    // the centre and the base 74, 18 wide.
    const Vector2 side{-dir.y, dir.x};
    const Vector2 tip = centre + dir * (0.86f * radius);
    const Vector2 back = centre + dir * (0.74f * radius);
    Gui::triangle(tip, back + side * (0.09f * radius), back - side * (0.09f * radius), color);
}

}  // namespace

// For a 200 by 300 area the radius is 100 and the travel 60: a pointer 30 right of the centre
// gives (0.5, 0), one 90 right gives (1, 0).
Vector2 Joystick::deflectionAt(const ScreenRect& area, Vector2 point) {
    const float travel = kTravel * radiusOf(area);
    // The negated test refuses a NaN as well as zero, ahead of the division.
    if (!(travel > 0.0f)) return {0.0f, 0.0f};
    return insideCircle((point - centreOf(area)) / travel);
}

void Joystick::reflect(ClassBuilder<Joystick>& b) {
    b.inherit<Selectable>();
    b.field("stick", &Joystick::stick);
    b.field("axis", &Joystick::axis);
    b.field("held", &Joystick::held);
}

void Joystick::start() {
    if (axis && held && getComponent<RectTransform>()) return;
    Log::error("Joystick on \"" + name() + "\": " +
               (getComponent<RectTransform>() ? "axis and held must both be set" : "needs a RectTransform") +
               "; the stick is switched off");
    setEnabled(false);
}

ScreenRect Joystick::area() const {
    // Without a RectTransform the rectangle is empty, and contains() is then false for any point
    // because its upper bounds are exclusive.
    const RectTransform* layout = getComponent<RectTransform>();
    return layout ? layout->screenRect() : ScreenRect{};
}

void Joystick::update() {
    const StickState virtualStick = stick.empty() ? StickState{} : Input::stick(stick);
    // Only the change from released to held grabs the stick. The flag is refreshed every frame,
    // even under a pointer's grip, so a virtual stick held all along does not take over when the
    // pointer lifts or after reset().
    const bool virtualPressed = virtualStick.held && !virtualWasHeld_;
    virtualWasHeld_ = virtualStick.held;
    // Where the stick sits is a walk up the layout, so it is asked only when a press starts or a
    // pointer holds the stick: most frames of a flight have neither.
    const bool canGrab = grip_ == Grip::None && interactable();
    // A press anywhere counts here; grab() tests whether it lies inside the rectangle.
    bool pressing = Input::getMouseButtonDown(0);
    for (int i = 0; i < Input::touchCount() && !pressing; ++i) pressing = Input::getTouch(i).phase == TouchPhase::Began;
    const bool pointerHolds = grip_ == Grip::Mouse || grip_ == Grip::Touch;
    // The empty rectangle is harmless in the other cases: grab() then has no new pointer press to
    // test, and follow() reads it only for the Mouse and Touch grips.
    const ScreenRect here = (canGrab && pressing) || pointerHolds ? area() : ScreenRect{};
    // Grabbing before following lets the first write of a press already carry its deflection.
    const bool started = canGrab && grab(here, virtualPressed);
    if (grip_ != Grip::None) follow(here, virtualStick);
    publish(started);
}

// The order sets the priority: mouse, then the first new touch in the list, then the virtual
// stick, which needs no position. update() calls this only while nothing grips the stick.
bool Joystick::grab(const ScreenRect& here, bool virtualPressed) {
    if (Input::getMouseButtonDown(0) && here.contains(Input::mousePosition())) {
        grip_ = Grip::Mouse;
        return true;
    }
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::getTouch(i);
        if (touch.phase == TouchPhase::Began && here.contains(touch.position)) {
            grip_ = Grip::Touch;
            finger_ = touch.fingerId;
            return true;
        }
    }
    if (virtualPressed) grip_ = Grip::Virtual;
    return virtualPressed;
}

void Joystick::follow(const ScreenRect& here, const StickState& virtualStick) {
    switch (grip_) {
        case Grip::Mouse:
            if (!Input::getMouseButton(0)) return letGo();
            deflection_ = deflectionAt(here, Input::mousePosition());
            return;
        case Grip::Touch: {
            Touch touch;
            // A finger missing from the list counts as lifted, so the stick can't stay held by a
            // touch that is gone.
            if (!findTouch(finger_, touch) || touch.phase == TouchPhase::Ended) return letGo();
            deflection_ = deflectionAt(here, touch.position);
            return;
        }
        case Grip::Virtual:
            if (!virtualStick.held) return letGo();
            // This value did not pass through deflectionAt(), so it is limited to the circle here.
            deflection_ = insideCircle(virtualStick.value);
            return;
        case Grip::None: return;
    }
}

void Joystick::letGo() {
    // Letting go of a stick at rest makes no write due, so repeated calls stay silent.
    if (grip_ != Grip::None) restPending_ = true;
    grip_ = Grip::None;
    deflection_ = {0.0f, 0.0f};
}

void Joystick::publish(bool started) {
    const bool inUse = grip_ != Grip::None;
    const bool rest = restPending_;
    // Cleared before the claim is tried: a rest the claim refuses is dropped, not kept to
    // overwrite another driver's value in a later frame.
    restPending_ = false;
    // The null tests must come first, since reset() can get here on a stick whose setup start()
    // rejected. claim() is asked on idle frames too, but those write nothing.
    if (!axis || !held || !axis->claim(*this, started, inUse)) return;
    if (inUse) {
        axis->value = deflection_;
        held->value = true;
    } else if (rest) {
        axis->value = {0.0f, 0.0f};
        held->value = false;
    }
}

void Joystick::reset() {
    letGo();
    // Publishes at once instead of waiting for an update(), and passes false because no press
    // starts here.
    publish(false);
}

void Joystick::onDisable() { reset(); }

void Joystick::draw() const {
    const GuiRect r = GuiRect::fromScreen(area(), static_cast<float>(Screen::height()));
    const float radius = 0.5f * std::min(r.width, r.height);
    // Leaves out a stick too small to see, one without a RectTransform, and a NaN size.
    if (!(radius > 1.0f)) return;
    const Vector2 centre = r.center();
    const bool on = isHeld();
    const float rim = std::max(2.0f, 0.035f * radius);

    Gui::circle(centre, 0.96f * radius, on ? kBaseHeld : kBaseRest);
    Gui::circleOutline(centre, 0.96f * radius + rim, kShadow, rim);
    Gui::circleOutline(centre, 0.96f * radius, on ? kRimHeld : kRimRest, rim);
    // The picture's y runs down, the deflection's up. The arrowheads the knob leans towards light up.
    const Vector2 lean{deflection_.x, -deflection_.y};
    // The dot product sets how brightly each arrowhead lights. A deflection of (0.6, 0.8) gives a
    // lean of (0.6, -0.8): up gets 0.8, right 0.6, and the other two are floored at 0.
    for (const Vector2 dir : {Vector2{0.0f, -1.0f}, Vector2{0.0f, 1.0f}, Vector2{-1.0f, 0.0f}, Vector2{1.0f, 0.0f}})
        drawHint(centre, radius, dir, mix(kHint, kHintLit, std::max(0.0f, dir.x * lean.x + dir.y * lean.y)));

    // At full deflection the knob's edge reaches 0.6 + 0.36 = 0.96 of the radius, just meeting the
    // base circle. Changing either share breaks that fit.
    const Vector2 knob = centre + lean * (kTravel * radius);
    const float knobRadius = kKnobRadius * radius;
    Gui::circle(knob + Vector2{0.0f, 0.08f * knobRadius}, knobRadius * 1.04f, kShadow);
    Gui::circle(knob, knobRadius, on ? kKnobHeld : kKnobRest);
    Gui::circleOutline(knob, knobRadius, kShadow, std::max(1.5f, 0.06f * knobRadius));
    Gui::circle(knob - Vector2{0.0f, 0.3f * knobRadius}, 0.45f * knobRadius, kKnobShine);
}

}  // namespace platform
