// The on-screen joystick: which presses it takes, how it follows them, what it writes and when.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "../support/LogCapture.h"
#include "EngineFixture.h"
#include "platform/content/SharedValues.h"
#include "platform/core/GameObject.h"
#include "platform/gui/GuiWidgets.h"
#include "platform/gui/Joystick.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"

namespace {

using namespace platform;

// The stick sits in a 200 x 200 square in the middle of a 1280 x 720 screen: centre (640, 360),
// circle radius 100, so a full deflection is kTravel * 100 = 60 pixels out.
constexpr Vector2 kCentre{640.0f, 360.0f};
constexpr float kFull = Joystick::kTravel * 100.0f;

// The tolerance absorbs float rounding where a deflection is cut back to length 1.
void expectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class JoystickTest : public testing_support::EngineTest {
protected:
    // The test and the stick share these two values, so a check reads just what the stick wrote.
    // Every stick made by place() gets the same pair.
    std::shared_ptr<Vector2Variable> axis = std::make_shared<Vector2Variable>();
    std::shared_ptr<BoolVariable> held = std::make_shared<BoolVariable>();
    Joystick* joystick = nullptr;

    // Input and Screen are static state that outlives a test, so both are set before the stick is
    // made. The size must stay 1280 x 720 for kCentre to be the stick's middle.
    void SetUp() override {
        Input::reset();
        Screen::setSize(1280, 720);
        joystick = place("Cyclic");
    }
    void TearDown() override { Input::reset(); }

    // The object has no canvas above it, so its 200 units are 200 pixels, centred on the screen by
    // the default anchors.
    Joystick* place(const char* name) {
        GameObject* object = GameObject::create(name);
        object->addComponent<RectTransform>()->sizeDelta = {200.0f, 200.0f};
        auto* stick = object->addComponent<Joystick>();
        stick->stick = "cyclic";
        stick->axis = axis;
        stick->held = held;
        return stick;
    }

    // One frame as the driver runs it: input written before, edges cleared after.
    void frame() {
        engine.frame(0.02);
        Input::endFrame();
    }
    // Moves the mouse and runs one frame. Without a button argument the button keeps its last
    // state, so a press followed by a plain move is a drag.
    void mouse(Vector2 at, std::optional<bool> button = std::nullopt) {
        Input::setMousePosition(at);
        if (button) Input::setMouseButton(0, *button);
        frame();
    }
    void expectWritten(Vector2 value, bool isHeld) {
        expectNear(axis->value, value);
        EXPECT_EQ(held->value, isHeld);
    }
};

TEST_F(JoystickTest, FollowsAMousePressThatBeganInsideItWithinItsCircle) {
    struct Case {
        const char* what;
        Vector2 press, drag;
        bool takes;
        Vector2 deflection;
    };
    // One over the square root of two: each part of a diagonal of length 1.
    const float d = 0.70710678f;
    // Deflection is the offset from the centre divided by 60 pixels, cut to length 1, with y up:
    // 30 pixels right gives 0.5. The corner press is 95 pixels out on both axes, about 134 from
    // the centre, so it is outside the circle but inside the square, which is what decides whether
    // a press is taken.
    const Case cases[] = {
        {"a press at the centre", kCentre, kCentre, true, {0, 0}},
        {"half way right", kCentre, kCentre + Vector2{0.5f * kFull, 0}, true, {0.5f, 0}},
        {"full forward (up the screen)", kCentre, kCentre + Vector2{0, kFull}, true, {0, 1}},
        {"beyond full right is full right", kCentre, kCentre + Vector2{3 * kFull, 0}, true, {1, 0}},
        {"a diagonal stays inside the circle", kCentre, kCentre + Vector2{kFull, kFull}, true, {d, d}},
        {"dragged far off the stick it still follows", kCentre, kCentre + Vector2{500, -500}, true, {d, -d}},
        {"a press in the square's corner, outside the circle", {545, 265}, {545, 265}, true, {-d, -d}},
        {"a press beside the stick, dragged onto it", {800, 360}, kCentre, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Press and drag are separate frames because the stick decides on the frame the press
        // begins. The cases share one stick, so each must end with the button up for the next
        // press to be a new one.
        mouse(c.press, true);
        mouse(c.drag);
        EXPECT_EQ(joystick->isHeld(), c.takes);
        expectNear(joystick->deflection(), c.deflection);
        if (c.takes) expectWritten(c.deflection, true);

        // Letting go re-centres and writes the rest values in the same frame.
        mouse(c.drag, false);
        EXPECT_FALSE(joystick->isHeld());
        expectNear(joystick->deflection(), {0, 0});
        expectWritten({0, 0}, false);
    }
}

TEST_F(JoystickTest, KeepsTheFingerThatGrabbedItAndLetsGoWhenItLifts) {
    Input::setTouch(1, {100, 100}, true);  // elsewhere: another control's finger
    frame();
    Input::setTouch(1, kCentre, true);     // sliding onto the stick does not grab it
    frame();
    EXPECT_FALSE(joystick->isHeld());

    // A second finger that begins on the stick is taken, 30 pixels below the centre, hence -0.5.
    // Finger 1 is still down on the stick at this point.
    Input::setTouch(2, kCentre + Vector2{0, -0.5f * kFull}, true);
    frame();
    EXPECT_TRUE(joystick->isHeld());
    expectWritten({0, -0.5f}, true);
    // Following this finger would give {1, 0}, so an unchanged value shows that the stick keeps to
    // finger 2.
    Input::setTouch(1, kCentre + Vector2{kFull, 0}, true);  // the other finger moves on the stick
    frame();
    expectWritten({0, -0.5f}, true);

    Input::setTouch(2, kCentre, false);
    frame();
    EXPECT_FALSE(joystick->isHeld());
    expectWritten({0, 0}, false);
}

TEST_F(JoystickTest, FollowsItsVirtualStickAndResetIgnoresTheHoldingPress) {
    // A virtual stick gives a deflection directly instead of a position. {1, 1} is longer than 1,
    // so it is cut to the circle as a drag is.
    Input::setStick("cyclic", {1.0f, 1.0f}, true);
    frame();
    expectWritten({0.70710678f, 0.70710678f}, true);
    Input::setStick("throttle", {-1.0f, 0.0f}, true);  // another stick's name
    frame();
    expectWritten({0.70710678f, 0.70710678f}, true);

    // The rest values are expected straight after the call, with no frame in between.
    joystick->reset();
    expectWritten({0, 0}, false);
    frame();
    EXPECT_FALSE(joystick->isHeld()) << "the stick still held by the script is not taken again";
    // The release needs a frame of its own: the stick has to see it let go before the next hold
    // counts as new. {0.25, -0.5} is shorter than 1 and so arrives unchanged.
    Input::setStick("cyclic", {0, 0}, false);
    frame();
    Input::setStick("cyclic", {0.25f, -0.5f}, true);
    frame();
    expectWritten({0.25f, -0.5f}, true);

    // A mouse press after a reset is ignored until it is let go, too.
    Input::setStick("cyclic", {0, 0}, false);
    mouse(kCentre + Vector2{kFull, 0}, true);
    joystick->reset();
    // No button is passed, so the press from before the reset is still down here.
    mouse(kCentre);
    EXPECT_FALSE(joystick->isHeld());
    expectWritten({0, 0}, false);
}

TEST_F(JoystickTest, WritesOnlyWhileHeldAndOnceWhenLetGo) {
    mouse(kCentre + Vector2{kFull, 0}, true);
    mouse(kCentre + Vector2{kFull, 0}, false);
    expectWritten({0, 0}, false);
    // Whatever another writer puts there afterwards stands: a stick at rest writes nothing.
    axis->value = {0.3f, 0.4f};
    // This is set to true although nothing holds the stick, so a stick that kept writing its rest
    // state would be caught in either of the two frames.
    held->value = true;
    frame();
    frame();
    expectWritten({0.3f, 0.4f}, true);
}

TEST_F(JoystickTest, HidingOrLockingItLetsGo) {
    mouse(kCentre + Vector2{0, kFull}, true);
    ASSERT_TRUE(held->value);
    // Hiding has to write the rest values itself, at once: the check follows with no frame run.
    joystick->gameObject().setActive(false);
    expectWritten({0, 0}, false);
    joystick->gameObject().setActive(true);
    mouse(kCentre);
    EXPECT_FALSE(joystick->isHeld()) << "the press from before it was hidden";
    // Ends the old press, so that the next one is new and only the lock can turn it away.
    mouse(kCentre, false);

    joystick->setInteractable(false);
    mouse(kCentre, true);
    EXPECT_FALSE(joystick->isHeld());
    expectWritten({0, 0}, false);
}

TEST_F(JoystickTest, OneSetUpWithoutItsValuesOrPlaceSaysSoAndStaysOff) {
    testing_support::LogCapture log;
    // Each stick lacks one thing: this one has a place but no values, the next has values but no
    // RectTransform. The parts are added after the component, so the check has to wait for the
    // frame below.
    auto* unbound = GameObject::create("Unbound")->addComponent<Joystick>();
    unbound->gameObject().addComponent<RectTransform>();
    auto* unplaced = GameObject::create("Unplaced")->addComponent<Joystick>();
    unplaced->axis = axis;
    unplaced->held = held;
    Input::setStick("cyclic", {1.0f, 0.0f}, true);
    frame();
    EXPECT_FALSE(unbound->enabled());
    EXPECT_FALSE(unplaced->enabled());
    EXPECT_TRUE(log.mentions("Joystick on \"Unbound\": axis and held must both be set"));
    EXPECT_TRUE(log.mentions("Joystick on \"Unplaced\": needs a RectTransform"));
}

TEST_F(JoystickTest, APressOnItNeverReachesAButtonBeneathIt) {
    GameObject* buttonObject = GameObject::create("Pause");
    buttonObject->addComponent<RectTransform>()->sizeDelta = {400.0f, 400.0f};
    int clicks = 0;
    buttonObject->addComponent<Button>()->onClick.addListener([&clicks] { ++clicks; });
    // Later in the hierarchy is on top: the stick lies over the button.
    joystick->transform().setParent(&GameObject::create("Overlay")->transform());
    // The widget pass must run between the engine's frame and Input::endFrame(), while the press
    // and release edges are still there to see. That is why the fixture's frame() is not used
    // here.
    WidgetPass pass;
    const auto clickAt = [&](Vector2 at) {
        for (bool down : {true, false}) {
            Input::setMousePosition(at);
            Input::setMouseButton(0, down);
            engine.frame(0.02);
            pass.run(engine.world());
            Input::endFrame();
        }
    };
    clickAt(kCentre);
    EXPECT_EQ(clicks, 0);
    expectWritten({0, 0}, false);
    // The button spans y 160 to 560 and the stick 260 to 460, so y = 180 meets the button alone.
    // This shows that the button does work and that the first click was withheld by the stick.
    clickAt({640, 180});  // on the button, outside the stick
    EXPECT_EQ(clicks, 1);
}

}  // namespace
