#pragma once
// The hands on the fixed-wing controls: whatever holds the on-screen yoke and throttle lever this
// frame, written into InputManager's control record for the yoke and the lever to follow, and
// the other controls of an aeroplane.
//
// Yoke and lever are taken by
//   the mouse (left button) or a finger pressed inside yokeArea / throttleArea, followed until
//   it lets go: its position on the screen mapped onto the controls' plane;
//   the keys: arrows push the yoke (Left/Right roll, Up pushes the nose down, Down pulls it up),
//   W/S open and close the throttle;
//   a gamepad: the left stick is the yoke, the right stick's up and down the throttle.
// The hand that began last holds each control; when it lets go, one still holding takes over.
// The keys and the gamepad keep holding the lever where they left it until another hand takes
// it (a pause or a page in between included), so a throttle set from the keyboard stays set; a
// finger's lever springs back when let go.
//
// The controls' plane: the yoke's and the lever's world positions, with one world unit drawn as
// pixelsPerUnit canvas units. A control's rest is the middle of its area. In lateUpdate, after
// the yoke and the lever have moved, each is drawn where it stands (its RectTransform's
// anchoredPosition follows its world position).
//
// Besides them: Q/E (the right stick sideways) the rudder, through InputManager's newRudder; F
// (the pad's left face button) puts the flaps out and in; G (the upper face button) the gear up
// and down; B (the lower face button) brakes the wheels and R (the right face button) reverses
// the thrust while held.
//
// Where the yoke is hidden (tilt steering) or missing, the keys write roll and pitch themselves;
// without a lever they write the throttle. A yoke hidden for tilt is shown again once the control
// mode is back to UI.
//
// Runs before the yoke and the lever: it sits on their parent, which is shown (and so enabled)
// after the scene's InputManager has cleared the one-frame values. Main thread only; a frame
// allocates nothing.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class RectTransform;
}

namespace Aerolith {

class InputManager;
class ThrottleStickScript;
class YokeJoystickScript;

class PlaneControlsScript : public platform::Component {
public:
    platform::Ref<YokeJoystickScript> yoke;
    platform::Ref<ThrottleStickScript> throttleStick;
    platform::Ref<platform::RectTransform> yokeArea;
    platform::Ref<platform::RectTransform> throttleArea;
    platform::Ref<platform::GameObject> yokeBase;  // shown while the yoke is; may be empty
    float pixelsPerUnit = 360.0f;  // canvas units per world unit of the controls' plane
    float throttleRate = 0.5f;     // of the throttle's range per second, keys and pad

    static void reflect(platform::ClassBuilder<PlaneControlsScript>& b);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

    // Whether the mouse or a finger holds the yoke or the lever: the on-screen controls are in use.
    bool heldByPointer() const;

    // The point of the controls' plane under a screen pixel, for a control at rest `rest` whose
    // area is centred at `areaCentre` (pixels), with `pixelsPerWorldUnit` window pixels a unit.
    static platform::Vector2 planePoint(platform::Vector2 pixel, platform::Vector2 areaCentre, platform::Vector3 rest,
                                        float pixelsPerWorldUnit);

private:
    enum class Hand : uint8_t { None, Mouse, Touch, Keys, Pad };

    struct Grip {
        Hand hand = Hand::None;
        int64_t finger = 0;
    };

    float windowPixelsPerUnit() const;
    void driveYoke();
    void driveThrottle();
    void driveOthers();
    // Where the pointer holding `grip` is (pixels); false when it has let go.
    bool pointerOf(const Grip& grip, platform::Vector2& pixels) const;
    // A hand that began on `area` this frame, if any: the mouse, a finger, or none.
    Grip pointerStart(const platform::RectTransform* area) const;

    platform::Ref<InputManager> inputManager_;
    Grip yokeGrip_;
    Grip throttleGrip_;
    platform::Vector2 lastLeftStick_{0.0f, 0.0f};
    float lastThrottleStick_ = 0.0f;
    bool keysRolled_ = false;  // the keys wrote roll and pitch themselves last frame
};

}  // namespace Aerolith
