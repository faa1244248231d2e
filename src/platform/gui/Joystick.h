#pragma once
// An on-screen thumb stick of the retained UI.
//
// It takes a press of the left mouse button, or a touch, that begins inside its rectangle (its
// RectTransform), and follows that pointer while it is held: the knob's deflection from the
// centre, each axis -1..1, never beyond the circle. When no pointer holds it, it follows the
// engine's virtual stick named `stick` (Input::stick, what automation scripts and tests set)
// from the moment that stick is held until it is released.
//
// Every frame it is held it writes the deflection to `axis` and true to `held`. When it is let
// go, reset() or disabled it re-centres and writes (0, 0) and false once: readers rely on a
// stick at rest reading centred. It writes only while it holds the claim on `axis`
// (Vector2Variable::claim), so the keys or a gamepad driving the same values never fight it.
//
// Drawn by the widget pass in its place in the hierarchy: a base ring, a faint hint of the four
// directions and the knob, semi-transparent at rest. The widget pass counts it as a widget that
// takes presses, so a press on it never reaches a button beneath it. It is meant to lie on top
// of the layout: a widget above it would take the press too.
//
// Designer fields: stick, axis, held, interactable (a stick that is not interactable ignores new
// presses). Main thread only; a frame allocates nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/content/SharedValues.h"
#include "platform/core/Math.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"

namespace platform {

class Joystick : public Selectable {
public:
    std::string stick;
    std::shared_ptr<Vector2Variable> axis;
    std::shared_ptr<BoolVariable> held;

    // How far the knob travels from the centre, as a share of the circle's radius (the circle
    // fills the shorter side of the rectangle): a pointer this far out is a full deflection.
    static constexpr float kTravel = 0.6f;

    Vector2 deflection() const { return deflection_; }
    bool isHeld() const { return grip_ != Grip::None; }
    // Lets go as a lifted finger does; the press that was holding it is ignored from now on.
    void reset();
    // Drawn by the widget pass in hierarchy order, so a page or cover above it hides it.
    void draw() const;

    // The deflection for a pointer at `point` on a stick whose circle sits in `area`.
    static Vector2 deflectionAt(const ScreenRect& area, Vector2 point);

    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(ClassBuilder<Joystick>& b);

private:
    enum class Grip : uint8_t { None, Mouse, Touch, Virtual };

    ScreenRect area() const;
    bool grab(const ScreenRect& area, bool virtualPressed);
    void follow(const ScreenRect& area, const StickState& virtualStick);
    void letGo();
    void publish(bool started);

    Grip grip_ = Grip::None;
    int64_t finger_ = 0;
    Vector2 deflection_{0.0f, 0.0f};
    bool virtualWasHeld_ = false;
    bool restPending_ = false;  // let go since the last write: (0, 0) and false are due
};

}  // namespace platform
