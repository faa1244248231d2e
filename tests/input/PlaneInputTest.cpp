// The fixed-wing pilot's controls: the tilt steering of InputManager and its per-frame upkeep,
// the on-screen yoke and throttle lever, and the hands that hold them (mouse, finger, keys,
// gamepad), in the shipped controls prefab.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "input/DesktopTilt.h"
#include "input/InputManager.h"
#include "input/ThrottleStickScript.h"
#include "input/YokeJoystickScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace {

using Aerolith::GameSettings;
using Aerolith::InputManager;
using Aerolith::ThrottleStickScript;
using Aerolith::YokeJoystickScript;
using platform::GameObject;
using platform::Input;
using platform::Key;
using platform::Vector2;
using platform::Vector3;

class PlaneInputTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Input::reset();
        Input::setAccelerometerPresent(false);
        platform::Screen::setSize(1280, 720);
        forgetRecord();
    }
    void TearDown() override {
        Input::reset();
        Input::setAccelerometerPresent(false);
        Input::setGamepadConnected(false);
        forgetRecord();
        GameTest::TearDown();
    }

    // The record is the program's: what one test leaves there the next would find.
    static void forgetRecord() {
        InputManager::resetControls();
        InputManager::clickedButton.clear();
        InputManager::groundBrake = InputManager::yokeJoystickPressed = InputManager::yokeJoystickHolded = false;
        InputManager::isThrottleStickPressed = false;
        InputManager::yokeJoystickPosition = {0.0f, 0.0f};
        InputManager::throttleStickYPosition = 0.0f;
    }

    void run(double seconds) { frames(static_cast<int>(seconds / 0.02 + 0.5)); }

    static void setMode(InputMode mode) { GameSettings::instance().setInputMode(mode); }

    static InputManager& manager() { return *platform::findObjectOfType<InputManager>(); }
};

// ---------------------------------------------------------------------------------------------
// InputManager

TEST_F(PlaneInputTest, TiltMapsToRollAndPitchWithDeadBandsAndFullDeflectionAtHalfTheRange) {
    setMode(InputMode::GYROSCOPE);
    buildScene(R"([{"name": "InputManager", "components": [{"class": "InputManager"}]}])");
    struct Case {
        float deviceRoll, devicePitch, roll, pitch;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0},
        {6, 0, 0, 0},                  // inside the roll band
        {6.99f, 9.99f, 0, 0},          // inside both
        {7, 0, 2 * 7 / 90.0f, 0},      // just outside: the whole angle, not the excess
        {-7, 0, -2 * 7 / 90.0f, 0},
        {45, 0, 1, 0},                 // full roll
        {80, 0, 1, 0},
        {0, 9.9f, 0, 0},               // inside the pitch band
        {0, 10, 0, 2 * 10 / 70.0f},
        {0, 35, 0, 1},                 // full pitch
        {0, -40, 0, -1},
        {-20, 21, -2 * 20 / 90.0f, 2 * 21 / 70.0f},
    };
    for (const Case& c : cases) {
        Input::setDeviceTilt({c.deviceRoll, c.devicePitch});
        frames(1);
        EXPECT_NEAR(InputManager::roll, c.roll, 1e-5f) << "device roll " << c.deviceRoll;
        EXPECT_NEAR(InputManager::pitch, c.pitch, 1e-5f) << "device pitch " << c.devicePitch;
    }
    EXPECT_TRUE(Input::gyroscopeEnabled()) << "tilt steering switches the gyroscope on";
}

TEST_F(PlaneInputTest, InUiModeTheGyroscopeStaysOffAndRollAndPitchAreLeftToTheYoke) {
    buildScene(R"([{"name": "InputManager", "components": [{"class": "InputManager"}]}])");
    frames(1);
    Input::setDeviceTilt({60.0f, -60.0f});
    InputManager::roll = 0.25f;
    InputManager::pitch = -0.5f;
    frames(10);
    EXPECT_FALSE(Input::gyroscopeEnabled());
    EXPECT_FLOAT_EQ(InputManager::roll, 0.25f);
    EXPECT_FLOAT_EQ(InputManager::pitch, -0.5f);
}

TEST_F(PlaneInputTest, StartPutsTheRecordToRestAndEveryFrameClearsItsOneFrameValues) {
    InputManager::roll = InputManager::pitch = InputManager::lift = 0.7f;
    InputManager::flaps = -1.0f;
    InputManager::landingGear = false;
    buildScene(R"([{"name": "InputManager", "components": [{"class": "InputManager"}]}])");
    frames(1);
    EXPECT_EQ(InputManager::roll, 0.0f);
    EXPECT_EQ(InputManager::lift, 0.0f);
    EXPECT_EQ(InputManager::flaps, 0.0f);
    EXPECT_TRUE(InputManager::landingGear);

    // Written during one frame, after the manager has run: gone when it has run in the next.
    InputManager::clickedButton = "Play";
    InputManager::groundBrake = true;
    InputManager::reverse = 1.0f;
    InputManager::yokeJoystickPressed = InputManager::yokeJoystickHolded = true;
    InputManager::isThrottleStickPressed = true;
    InputManager::throttleStickYPosition = 0.3f;
    manager().newRudder = 1.0f;
    frames(1);
    EXPECT_EQ(InputManager::clickedButton, "");
    EXPECT_FALSE(InputManager::groundBrake);
    EXPECT_EQ(InputManager::reverse, 0.0f);
    EXPECT_FALSE(InputManager::yokeJoystickPressed);
    EXPECT_FALSE(InputManager::yokeJoystickHolded);
    EXPECT_FALSE(InputManager::isThrottleStickPressed);
    EXPECT_FLOAT_EQ(InputManager::throttleStickYPosition, 0.3f) << "the lever's height is not a one-frame value";
    // The rudder took a step toward last frame's target before the target was cleared.
    EXPECT_NEAR(InputManager::rudder, 3.0f * 0.02f, 1e-6f);
    EXPECT_EQ(manager().newRudder, 0.0f);
    frames(1);
    EXPECT_NEAR(InputManager::rudder, 0.06f * (1.0f - 0.06f), 1e-6f) << "with no target it eases back";
}

// A desktop without an accelerometer holds its device as the mouse or the pad's left stick,
// whichever moved last; the one merely lying there does not steer.
TEST_F(PlaneInputTest, WithoutAnAccelerometerTheMouseOrThePadIsTheTilt) {
    setMode(InputMode::GYROSCOPE);
    Input::setGamepadConnected(true);
    buildScene(R"([{"name": "InputManager", "components": [{"class": "InputManager"}]}])");
    Input::setMousePosition({200.0f, 500.0f});
    frames(1);
    EXPECT_EQ(InputManager::roll, 0.0f) << "where the pointer first shows is not a tilt";
    EXPECT_EQ(InputManager::pitch, 0.0f);

    Input::setMousePosition({0.0f, 360.0f});  // the left edge: 60 degrees of roll
    frames(1);
    EXPECT_FLOAT_EQ(InputManager::roll, 1.0f);
    EXPECT_EQ(InputManager::pitch, 0.0f);
    Input::setMousePosition({640.0f, 360.0f + 360.0f * 20.0f / 50.0f});  // 20 degrees up: pitch down
    frames(1);
    EXPECT_EQ(InputManager::roll, 0.0f);
    EXPECT_NEAR(InputManager::pitch, 2 * 20 / 70.0f, 1e-5f);

    Input::setGamepadStick(platform::GamepadStick::Left, {0.9f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(InputManager::roll, -1.0f) << "the stick moved last: it steers";
    EXPECT_EQ(InputManager::pitch, 0.0f);
    Input::setMousePosition({640.0f, 360.0f});
    frames(1);
    EXPECT_EQ(InputManager::roll, 0.0f) << "and the mouse again once it moves";
}

// ---------------------------------------------------------------------------------------------
// Attitude of a device from its accelerometer

TEST(DeviceAttitude, RollAndReclineOfTheScreenFromGravity) {
    using platform::DisplayOrientation;
    constexpr float g = 9.81f;
    const float c30 = g * std::cos(0.5236f), s30 = g * std::sin(0.5236f);
    struct Case {
        Vector3 acceleration;
        DisplayOrientation orientation;
        float roll, recline;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{0, g, 0}, DisplayOrientation::Portrait, 0, 0, "upright in portrait"},
        {{g, 0, 0}, DisplayOrientation::Landscape, 0, 0, "upright turned right edge up"},
        {{-g, 0, 0}, DisplayOrientation::LandscapeFlipped, 0, 0, "upright turned left edge up"},
        {{0, 0, g}, DisplayOrientation::Landscape, 0, 90, "lying face up"},
        {{c30, 0, s30}, DisplayOrientation::Landscape, 0, 30, "leaning back 30 degrees"},
        // Turned left like a steering wheel by 30 degrees: the screen's right edge rises.
        {{c30, -s30, 0}, DisplayOrientation::Landscape, 30, 0, "turned left"},
        {{c30, s30, 0}, DisplayOrientation::Landscape, -30, 0, "turned right"},
        {{0, 0, 0}, DisplayOrientation::Landscape, 0, 0, "no reading"},
        {{NAN, g, 0}, DisplayOrientation::Portrait, 0, 0, "a broken reading"},
    };
    for (const Case& c : cases) {
        const Vector2 attitude = platform::attitudeFromGravity(c.acceleration, c.orientation);
        EXPECT_NEAR(attitude.x, c.roll, 0.01f) << c.what;
        EXPECT_NEAR(attitude.y, c.recline, 0.01f) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// The yoke and the throttle lever on their own, fed through the record

class PlaneStickTest : public PlaneInputTest {
protected:
    YokeJoystickScript* yoke = nullptr;
    ThrottleStickScript* lever = nullptr;

    void SetUp() override {
        PlaneInputTest::SetUp();
        buildScene(R"([
            {"name": "YokeArea", "position": [-1, -0.5, 1], "children": [
                {"name": "Yoke", "position": [0.02, 0.03, 0], "components": [{"class": "YokeJoystickScript"}]}]},
            {"name": "ThrottleArea", "position": [1, -0.5, 1], "children": [
                {"name": "Lever", "components": [{"class": "ThrottleStickScript"}]}]}])");
        yoke = GameObject::find("YokeArea/Yoke")->getComponent<YokeJoystickScript>();
        lever = GameObject::find("ThrottleArea/Lever")->getComponent<ThrottleStickScript>();
    }

    static void holdYoke(Vector2 at, bool press) {
        InputManager::yokeJoystickHolded = true;
        InputManager::yokeJoystickPressed = press;
        InputManager::yokeJoystickPosition = at;
    }
    static void letGoOfYoke() { InputManager::yokeJoystickHolded = InputManager::yokeJoystickPressed = false; }
};

TEST_F(PlaneStickTest, TheYokeStaysStillUntilItHasItsRest) {
    holdYoke({-0.9f, -0.4f}, true);
    frames(2);
    EXPECT_FALSE(yoke->ready());
    EXPECT_EQ(InputManager::roll, 0.0f);
    EXPECT_NEAR(yoke->transform().localPosition().x, 0.02f, 1e-6f) << "not pulled toward a rest it has not taken";
    frames(5);
    ASSERT_TRUE(yoke->ready());
    EXPECT_NEAR(yoke->startPosition.x, -1.0f, 1e-6f) << "its rest is local position zero";
    EXPECT_NEAR(yoke->startPosition.y, -0.5f, 1e-6f);
}

TEST_F(PlaneStickTest, TheYokeFollowsWithinItsReachAndWritesRollAndPitch) {
    frames(7);
    ASSERT_TRUE(yoke->ready());
    const Vector3 rest = yoke->startPosition;
    struct Case {
        Vector2 pushed;  // from the rest, world units
        float roll, pitch;
        Vector2 placed;
    };
    const float d = 0.13f * std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {{0.065f, 0}, -0.5f, 0, {0.065f, 0}},     // right rolls right
        {{-0.3f, 0}, 1, 0, {-0.13f, 0}},          // beyond the reach: cut to it, full deflection
        {{0, 0.5f}, 0, 1, {0, 0.13f}},            // up pushes the nose down
        {{0.2f, -0.2f}, -std::sqrt(0.5f), -std::sqrt(0.5f), {d, -d}},  // cut along its direction
        {{0.05f, 0.05f}, -0.05f / 0.13f, 0.05f / 0.13f, {0.05f, 0.05f}},
    };
    bool first = true;
    for (const Case& c : cases) {
        holdYoke({rest.x + c.pushed.x, rest.y + c.pushed.y}, first);
        first = false;
        frames(1);
        EXPECT_NEAR(InputManager::roll, c.roll, 1e-4f) << c.pushed.x << "," << c.pushed.y;
        EXPECT_NEAR(InputManager::pitch, c.pitch, 1e-4f) << c.pushed.x << "," << c.pushed.y;
        const Vector3 at = yoke->transform().position();
        EXPECT_NEAR(at.x - rest.x, c.placed.x, 1e-4f);
        EXPECT_NEAR(at.y - rest.y, c.placed.y, 1e-4f);
        EXPECT_NEAR(at.z, rest.z, 1e-6f);
    }
    // Held without ever being pressed (a finger slid onto it), it ignores the finger.
    letGoOfYoke();
    frames(150);
    EXPECT_NEAR(InputManager::roll, 0.0f, 1e-3f) << "let go, it springs back and writes as it goes";
    EXPECT_NEAR(InputManager::pitch, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(yoke->transform().position() - rest), 0.0f, 1e-3f);
    InputManager::yokeJoystickHolded = true;
    InputManager::yokeJoystickPosition = {rest.x + 0.1f, rest.y};
    frames(3);
    EXPECT_NEAR(InputManager::roll, 0.0f, 1e-3f);
}

TEST_F(PlaneStickTest, InTiltModeTheYokeHidesAndStaysHidden) {
    setMode(InputMode::GYROSCOPE);
    run(1.0);
    EXPECT_FALSE(yoke->gameObject().activeSelf()) << "hidden within a second";
    setMode(InputMode::UI);
    run(3.0);
    EXPECT_FALSE(yoke->gameObject().activeSelf()) << "its watch ended when it hid";
}

TEST_F(PlaneStickTest, TheLeverIsClampedToItsTravelAndSpringsBackOnlyAfterATouch) {
    frames(1);
    ASSERT_TRUE(lever->ready());
    const float rest = lever->startPosition.y;  // -0.5
    // Asked before any touch: it goes there and stays.
    InputManager::throttleStickYPosition = rest + 0.2f;
    run(2.0);
    EXPECT_NEAR(InputManager::lift, 0.2f / 0.33f, 1e-4f);
    EXPECT_FLOAT_EQ(InputManager::throttleStickYPosition, rest + 0.2f);

    struct Case {
        float asked, lift, height;
    };
    const std::vector<Case> cases = {
        {rest + 0.5f, 1, rest + 0.33f},    // above the travel
        {rest - 0.165f, -0.5f, rest - 0.165f},
        {rest - 2.0f, -1, rest - 0.33f},   // below it
        {rest + 0.0825f, 0.25f, rest + 0.0825f},
    };
    for (const Case& c : cases) {
        InputManager::isThrottleStickPressed = true;
        InputManager::throttleStickYPosition = c.asked;
        frames(1);
        EXPECT_NEAR(InputManager::lift, c.lift, 1e-4f) << c.asked;
        EXPECT_NEAR(lever->transform().position().y, c.height, 1e-5f) << c.asked;
        EXPECT_FLOAT_EQ(lever->throttleStickYPositionCached, c.asked) << "the height asked for, not the clamped one";
        EXPECT_NEAR(lever->transform().position().x, 1.0f, 1e-6f);
    }
    // Touched once and let go: it eases home at `speed` of the way a second.
    InputManager::isThrottleStickPressed = false;
    frames(1);
    const float after = InputManager::lift;
    EXPECT_LT(after, 0.25f);
    EXPECT_NEAR(after, 0.25f * (1.0f - 0.02f * 0.1f), 1e-4f);
    run(20.0);
    EXPECT_LT(InputManager::lift, 0.25f * 0.2f);
    EXPECT_GT(InputManager::lift, 0.0f);
}

// The automation's controls and pilot write the throttle into the record without a hand on the
// lever; the lever must show it, keep it (not spring back and write its own), and a hand takes it
// on from there.
TEST_F(PlaneStickTest, ALeverNobodyHoldsShowsTheThrottleSetElsewhereAndKeepsIt) {
    frames(1);
    ASSERT_TRUE(lever->ready());
    const float rest = lever->startPosition.y;
    // A finger first, so that a lever let go would ease home.
    InputManager::isThrottleStickPressed = true;
    InputManager::throttleStickYPosition = rest + 0.1f;
    frames(1);
    InputManager::isThrottleStickPressed = false;
    frames(1);
    for (const float set : {0.8f, 0.3f, 0.0f, 1.0f}) {
        InputManager::lift = set;
        run(3.0);
        EXPECT_FLOAT_EQ(InputManager::lift, set) << "the lever writes nothing of its own";
        EXPECT_NEAR(lever->transform().position().y, rest + set * 0.33f, 1e-5f) << set;
    }
    InputManager::isThrottleStickPressed = true;
    InputManager::throttleStickYPosition = rest + 0.165f;
    frames(1);
    EXPECT_NEAR(InputManager::lift, 0.5f, 1e-4f) << "a hand on it sets it again";
}

// ---------------------------------------------------------------------------------------------
// The shipped controls with their hands, switched on by an aeroplane

class PlaneControlsTest : public PlaneInputTest {
protected:
    YokeJoystickScript* yoke = nullptr;
    ThrottleStickScript* lever = nullptr;

    // The yoke's middle and the lever's rest in window pixels (y up) at 1280x720: the prefab's
    // layout, with one canvas unit a pixel and 480 of them a world unit.
    static constexpr Vector2 kYokeMiddle{175.0f, 170.0f};
    static constexpr Vector2 kLeverRest{1280.0f - 120.0f, 195.0f};
    static constexpr float kUnit = 480.0f;

    // The aircraft is an aeroplane when it carries `flownClass`: here the stand-in class of the
    // "Plane" object of the scene, as the aeroplane's flight model is built elsewhere.
    void SetUp() override {
        PlaneInputTest::SetUp();
        Input::setGamepadConnected(true);
        buildScene(R"([
            {"name": "InputManager", "components": [{"class": "InputManager"}]},
            {"name": "Plane", "tag": "Player", "components": [{"class": "RectTransform"}]},
            {"name": "Sticks", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
             "children": [
                {"instance": "UI/FlightSticks"},
                {"instance": "UI/PlaneControls", "overrides": [
                    {"class": "PlaneControlsSwitch", "fields": {"flownClass": "RectTransform"}}]}]}])");
        run(0.3);
        yoke = GameObject::find("Sticks/PlaneControls/Controls/YokeArea/Yoke")->getComponent<YokeJoystickScript>();
        lever = GameObject::find("Sticks/PlaneControls/Controls/ThrottleArea/Lever")->getComponent<ThrottleStickScript>();
    }
    void hold(Key key, double seconds) {
        Input::setKey(key, true);
        run(seconds);
        Input::setKey(key, false);
        frames(1);
    }
};

TEST_F(PlaneControlsTest, AnAeroplaneShowsItsControlsInPlaceOfTheHelicoptersSticks) {
    GameObject* controls = GameObject::find("Sticks/PlaneControls/Controls");
    platform::Transform* found = GameObject::find("Sticks")->transform().find("FlightSticks");
    GameObject* sticks = found ? &found->gameObject() : nullptr;
    ASSERT_TRUE(controls && sticks);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(sticks->activeSelf());
    ASSERT_TRUE(yoke->ready());
    EXPECT_TRUE(lever->ready());

    platform::destroy(GameObject::find("Plane"));
    run(0.5);
    EXPECT_FALSE(controls->activeSelf()) << "a helicopter, or none: the aeroplane's controls go";
    EXPECT_TRUE(sticks->activeSelf());
}

TEST_F(PlaneControlsTest, TheMouseDragsTheYokeAndTheLever) {
    Input::setMousePosition(kYokeMiddle);
    Input::setMouseButton(0, true);
    frames(1);
    Input::endFrame();
    Input::setMousePosition(kYokeMiddle + Vector2{0.065f * kUnit, -0.065f * kUnit});
    frames(2);
    EXPECT_NEAR(InputManager::roll, -0.5f, 1e-3f) << "right by half the reach";
    EXPECT_NEAR(InputManager::pitch, -0.5f, 1e-3f) << "and pulled by half";
    Input::setMouseButton(0, false);
    frames(1);
    Input::endFrame();
    run(3.0);
    EXPECT_NEAR(InputManager::roll, 0.0f, 1e-3f) << "let go, the yoke springs back";

    // A finger does the same, followed by its own id until it lifts.
    Input::setTouch(7, kYokeMiddle, true);
    frames(1);
    Input::endFrame();
    Input::setTouch(7, kYokeMiddle + Vector2{-0.13f * kUnit, 0.0f}, true);
    frames(2);
    Input::endFrame();
    EXPECT_NEAR(InputManager::roll, 1.0f, 1e-3f);
    Input::setTouch(7, kYokeMiddle, false);
    frames(1);
    Input::endFrame();
    run(3.0);
    EXPECT_NEAR(InputManager::roll, 0.0f, 1e-3f);

    // A press beside the lever's area takes nothing; one on it drags it.
    Input::setMousePosition({900.0f, 195.0f});
    Input::setMouseButton(0, true);
    frames(1);
    Input::endFrame();
    Input::setMousePosition({900.0f, 400.0f});
    frames(2);
    EXPECT_EQ(InputManager::lift, 0.0f);
    Input::setMouseButton(0, false);
    frames(1);
    Input::endFrame();
    Input::setMousePosition(kLeverRest);
    Input::setMouseButton(0, true);
    frames(1);
    Input::endFrame();
    Input::setMousePosition(kLeverRest + Vector2{30.0f, 0.165f * kUnit});
    frames(2);
    EXPECT_NEAR(InputManager::lift, 0.5f, 1e-3f);
    Input::setMouseButton(0, false);
    frames(1);
    Input::endFrame();
    run(5.0);
    EXPECT_LT(InputManager::lift, 0.5f) << "a lever let go by the hand eases back";
}

TEST_F(PlaneControlsTest, TheArrowsPushTheYokeAndWsSetAThrottleThatStays) {
    Input::setKey(Key::Left, true);
    frames(2);
    EXPECT_NEAR(InputManager::roll, 1.0f, 1e-4f);
    EXPECT_NEAR(yoke->transform().position().x - yoke->startPosition.x, -0.13f, 1e-4f) << "the yoke shows it";
    Input::setKey(Key::Up, true);
    frames(1);
    EXPECT_NEAR(InputManager::roll, std::sqrt(0.5f), 1e-4f) << "both at once: cut to the reach";
    EXPECT_NEAR(InputManager::pitch, std::sqrt(0.5f), 1e-4f);
    Input::setKey(Key::Left, false);
    Input::setKey(Key::Up, false);
    run(3.0);
    EXPECT_NEAR(InputManager::roll, 0.0f, 1e-3f);
    EXPECT_NEAR(InputManager::pitch, 0.0f, 1e-3f);

    hold(Key::W, 1.0);
    const float set = InputManager::lift;
    EXPECT_NEAR(set, 0.5f, 0.03f) << "half the range a second";
    run(10.0);
    EXPECT_FLOAT_EQ(InputManager::lift, set) << "the keys keep the lever where they left it";
    // A page over the flight (the pause page) hides the controls; back in flight it is still set.
    GameObject* controls = GameObject::find("Sticks/PlaneControls/Controls");
    controls->setActive(false);
    frames(5);
    controls->setActive(true);
    run(5.0);
    EXPECT_FLOAT_EQ(InputManager::lift, set) << "across a pause";
    hold(Key::S, 3.0);
    EXPECT_EQ(InputManager::lift, 0.0f) << "closed, never below";
    // Set by the automation's controls, then nudged by W: from the throttle the aeroplane has.
    InputManager::lift = 0.6f;
    frames(1);
    hold(Key::W, 0.2);
    EXPECT_NEAR(InputManager::lift, 0.7f, 0.03f);
    hold(Key::S, 3.0);

    // The pad's right stick opens it too; the left stick is a yoke.
    Input::setGamepadStick(platform::GamepadStick::Right, {0.0f, 1.0f});
    run(0.5);
    Input::setGamepadStick(platform::GamepadStick::Right, {0.0f, 0.0f});
    Input::setGamepadStick(platform::GamepadStick::Left, {1.0f, 0.0f});
    frames(2);
    EXPECT_NEAR(InputManager::lift, 0.25f, 0.03f);
    EXPECT_NEAR(InputManager::roll, -1.0f, 1e-4f);
}

TEST_F(PlaneControlsTest, TheOtherKeysOfAnAeroplane) {
    InputManager& im = manager();
    // Flaps and gear switch on each press.
    Input::setKey(Key::F, true);
    frames(1);
    EXPECT_EQ(InputManager::flaps, -1.0f);
    Input::endFrame();
    Input::setKey(Key::F, false);
    Input::setKey(Key::G, true);
    frames(1);
    Input::endFrame();
    EXPECT_FALSE(InputManager::landingGear);
    Input::setKey(Key::F, true);
    frames(1);
    Input::endFrame();
    EXPECT_EQ(InputManager::flaps, 0.0f);
    EXPECT_FALSE(InputManager::landingGear) << "holding G changes it once";
    Input::setKey(Key::F, false);
    Input::setKey(Key::G, false);

    // Brake and reverse last as long as the key is held.
    Input::setKey(Key::B, true);
    Input::setKey(Key::R, true);
    frames(3);
    EXPECT_TRUE(InputManager::groundBrake);
    EXPECT_EQ(InputManager::reverse, 1.0f);
    Input::setKey(Key::B, false);
    Input::setKey(Key::R, false);
    frames(1);
    EXPECT_FALSE(InputManager::groundBrake);
    EXPECT_EQ(InputManager::reverse, 0.0f);

    // The rudder eases toward what Q and E ask and back.
    Input::setKey(Key::E, true);
    run(2.0);
    EXPECT_GT(InputManager::rudder, 0.9f);
    Input::setKey(Key::E, false);
    Input::setKey(Key::Q, true);
    run(2.0);
    EXPECT_LT(InputManager::rudder, -0.9f);
    Input::setKey(Key::Q, false);
    run(3.0);
    EXPECT_NEAR(InputManager::rudder, 0.0f, 1e-3f);
    EXPECT_EQ(im.newRudder, 0.0f);

    // The pad's buttons: the left face button the flaps, the lower one the brake.
    Input::setGamepadButton(platform::GamepadButton::West, true);
    Input::setGamepadButton(platform::GamepadButton::South, true);
    frames(1);
    EXPECT_EQ(InputManager::flaps, -1.0f);
    EXPECT_TRUE(InputManager::groundBrake);
}

TEST_F(PlaneControlsTest, WithTheYokeHiddenByTiltTheArrowsStillSteer) {
    setMode(InputMode::GYROSCOPE);
    // The yoke saw UI mode when it started; the next look hides it.
    run(1.2);
    ASSERT_FALSE(yoke->gameObject().activeSelf());
    EXPECT_EQ(GameObject::find("Sticks/PlaneControls/Controls/YokeArea/Base"), nullptr) << "its base hides with it";
    Input::setKey(Key::Right, true);
    frames(1);
    EXPECT_EQ(InputManager::roll, -1.0f);
    Input::setKey(Key::Right, false);
    frames(1);
    EXPECT_EQ(InputManager::roll, 0.0f) << "the tilt (level) steers again";
    // The pad's left stick is the desktop's tilt here, not a second yoke.
    Input::setGamepadStick(platform::GamepadStick::Left, {-1.0f, 0.0f});
    frames(1);
    EXPECT_FLOAT_EQ(InputManager::roll, 1.0f);
    Input::setGamepadStick(platform::GamepadStick::Left, {0.0f, 0.0f});

    // Back to the sticks on the pause page's settings: the yoke comes back for this flight.
    setMode(InputMode::UI);
    run(1.5);
    EXPECT_TRUE(yoke->gameObject().activeSelf());
    EXPECT_NE(GameObject::find("Sticks/PlaneControls/Controls/YokeArea/Base"), nullptr);
    Input::setKey(Key::Right, true);
    frames(2);
    EXPECT_NEAR(InputManager::roll, -1.0f, 1e-4f);
    EXPECT_NEAR(yoke->transform().position().x - yoke->startPosition.x, 0.13f, 1e-4f) << "through the yoke again";
}

}  // namespace
