// The key reader, the gamepad and the on-screen sticks writing the four shared values, and which
// of them writes when several are in use.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../platform/EngineFixture.h"
#include "input/DesctopInputsScript.h"
#include "input/FlightPilot.h"
#include "input/GamepadInputScript.h"
#include "input/InputTypes.h"
#include "input/UIInputData.h"
#include "platform/PlatformTypes.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"

namespace {

using namespace Aerolith;
using platform::GamepadStick;
using platform::Input;
using platform::Key;
using platform::Vector2;

void expectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class InputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::registerPlatformTypes();
        platform::registerLayoutTypes();
        registerInputTypes();
        UIInputData::resetInstanceForTests();
        Input::reset();
        Input::setGamepadConnected(true);
        platform::Screen::setSize(1280, 720);

        auto* controls = platform::GameObject::create("Controls");
        controls->addComponent<DesctopInputsScript>();
        controls->addComponent<GamepadInputScript>();
        auto sticks = platform::Resources::load<platform::Prefab>("UI/FlightSticks");
        ASSERT_TRUE(sticks);
        platform::instantiate(*sticks);
        frame();
    }
    void TearDown() override {
        Input::reset();
        Input::setGamepadConnected(false);
        UIInputData::resetInstanceForTests();
    }

    static UIInputData& data() { return UIInputData::instance(); }
    static Vector2 engineValue() { return data().getEngineInput().value; }
    static Vector2 cyclicValue() { return data().getJoysticAxisInput().value; }
    // One frame as the driver runs it: input written before, edges cleared after.
    void frame() {
        frames(1);
        Input::endFrame();
    }
    void hold(std::initializer_list<Key> keys) {
        for (int k = 1; k < static_cast<int>(Key::Count); ++k) Input::setKey(static_cast<Key>(k), false);
        for (Key key : keys) Input::setKey(key, true);
        frame();
    }
    // The middle of the cyclic stick, bottom left, in Input's pixels (y up).
    static Vector2 cyclicCentre() {
        const platform::GameObject* stick = platform::World::current().findByPath("FlightSticks/Cyclic");
        const platform::ScreenRect r = stick->getComponent<platform::RectTransform>()->screenRect();
        return r.min() + 0.5f * Vector2{r.width, r.height};
    }
};

TEST_F(InputTest, KeysGiveWholeDeflectionsWithTheirTieBreaks) {
    struct Row {
        std::initializer_list<Key> keys;
        Vector2 engine;
        bool engineActive;
        Vector2 joystick;
        bool joystickActive;
    } rows[] = {
        {{Key::Up}, {0, 1}, true, {0, 0}, false},
        {{Key::Up, Key::Down}, {0, 1}, true, {0, 0}, false},
        {{Key::Down}, {0, -1}, true, {0, 0}, false},
        {{Key::Left, Key::Right}, {1, 0}, true, {0, 0}, false},
        {{Key::Left, Key::Down}, {-1, -1}, true, {0, 0}, false},
        {{Key::A, Key::D}, {0, 0}, false, {-1, 0}, true},
        {{Key::W, Key::S}, {0, 0}, false, {0, 1}, true},
        {{Key::S, Key::D, Key::Right}, {1, 0}, true, {1, -1}, true},
        {{}, {0, 0}, false, {0, 0}, false},  // letting go re-centres in the same frame
    };
    for (const Row& row : rows) {
        hold(row.keys);
        std::string keys;
        for (Key k : row.keys) keys += std::string(platform::keyName(k)) + " ";
        EXPECT_EQ(engineValue(), row.engine) << keys;
        EXPECT_EQ(data().getEnginePressedInput().value, row.engineActive) << keys;
        EXPECT_EQ(cyclicValue(), row.joystick) << keys;
        EXPECT_EQ(data().getJoysticPressedInput().value, row.joystickActive) << keys;
    }
}

TEST_F(InputTest, OnlyTheInputUsedLastWritesAndARestingOneNeverWritesOverIt) {
    // Keys on the throttle, the mouse on the cyclic stick, a gamepad lying still: all fly at once.
    hold({Key::Up});
    Input::setMousePosition(cyclicCentre());
    Input::setMouseButton(0, true);
    frame();
    Input::setMousePosition(cyclicCentre() + Vector2{0.0f, 200.0f});
    for (int i = 0; i < 3; ++i) {
        frame();
        expectNear(engineValue(), {0, 1}, "the keys' throttle, frame " + std::to_string(i));
        expectNear(cyclicValue(), {0, 1}, "the mouse's cyclic, frame " + std::to_string(i));
        EXPECT_TRUE(data().getJoysticPressedInput().value);
    }

    // W goes down: the keys take the cyclic stick from the mouse, which is still held.
    Input::setKey(Key::W, true);
    Input::setKey(Key::D, true);
    frame();
    frame();
    expectNear(cyclicValue(), {1, 1}, "W and D over the held mouse");

    // The gamepad's right stick is pushed: it takes the throttle although Up is still held.
    Input::setGamepadStick(GamepadStick::Right, {-1.0f, 0.0f});
    frame();
    frame();
    expectNear(engineValue(), {-1, 0}, "the pushed gamepad over the held Up key");

    // Let go of the gamepad: it writes its rest, and the key still held takes over again.
    Input::setGamepadStick(GamepadStick::Right, {0.0f, 0.0f});
    frame();
    frame();
    expectNear(engineValue(), {0, 1}, "Up, once the gamepad rests");

    // Let go of every key: the keys write (0, 0) and from then on the mouse still held steers.
    Input::setMousePosition(cyclicCentre() + Vector2{-200.0f, 0.0f});
    hold({});
    frame();
    expectNear(cyclicValue(), {-1, 0}, "the mouse after the keys let go");
    expectNear(engineValue(), {0, 0}, "the throttle after the keys let go");

    // And letting go of the mouse leaves everything at rest.
    Input::setMouseButton(0, false);
    frame();
    frame();
    expectNear(cyclicValue(), {0, 0}, "at rest");
    EXPECT_FALSE(data().getJoysticPressedInput().value);
    EXPECT_FALSE(data().getEnginePressedInput().value);
}

TEST_F(InputTest, AWriterThatGoesAwayLetsGoOfWhatItHeld) {
    // The keys hold both pairs, as when a flight ends with W and Up held.
    hold({Key::W, Key::Up});
    ASSERT_EQ(cyclicValue(), Vector2(0, 1));
    platform::World::current().destroyNow(*platform::World::current().findByPath("Controls"));
    expectNear(cyclicValue(), {0, 0}, "cyclic");
    expectNear(engineValue(), {0, 0}, "throttle");
    EXPECT_FALSE(data().getJoysticPressedInput().value);
    EXPECT_FALSE(data().getEnginePressedInput().value);

    // The next scene's reader takes over from nothing.
    auto* next = platform::GameObject::create("Controls");
    next->addComponent<DesctopInputsScript>();
    hold({Key::Down});
    expectNear(engineValue(), {0, -1}, "the next reader");
}

TEST_F(InputTest, GamepadSticksMapToTheTwoSticksPastTheirDeadZone) {
    struct Row {
        const char* what;
        Vector2 left, right;
        Vector2 cyclic;
        bool cyclicHeld;
        Vector2 engine;
        bool engineHeld;
    };
    // Beyond the dead zone a reading is rescaled: 0.59 is half way from 0.18 to the edge.
    const float d = 0.70710678f;
    const Row rows[] = {
        {"left pushed away is forward", {0, 1}, {0, 0}, {0, 1}, true, {0, 0}, false},
        {"inside the dead zone is rest", {0.1f, 0.1f}, {0.15f, 0}, {0, 0}, false, {0, 0}, false},
        {"half way", {0, -0.59f}, {0.59f, 0}, {0, -0.5f}, true, {0.5f, 0}, true},
        {"right pushed away climbs, sideways yaws", {0, 0}, {0.6f, 0.8f}, {0, 0}, false, {0.6f, 0.8f}, true},
        {"a corner is cut to the circle", {-1, -1}, {1, -1}, {-d, -d}, true, {d, -d}, true},
    };
    for (const Row& row : rows) {
        Input::setGamepadStick(GamepadStick::Left, row.left);
        Input::setGamepadStick(GamepadStick::Right, row.right);
        frame();
        expectNear(cyclicValue(), row.cyclic, row.what);
        EXPECT_EQ(data().getJoysticPressedInput().value, row.cyclicHeld) << row.what;
        expectNear(engineValue(), row.engine, row.what);
        EXPECT_EQ(data().getEnginePressedInput().value, row.engineHeld) << row.what;
    }

    // A pad pulled out mid-flight lets go of both sticks, as lifted thumbs do.
    Input::setGamepadConnected(false);
    frame();
    expectNear(cyclicValue(), {0, 0}, "unplugged");
    expectNear(engineValue(), {0, 0}, "unplugged");
    EXPECT_FALSE(data().getJoysticPressedInput().value);
    EXPECT_FALSE(data().getEnginePressedInput().value);
}

TEST_F(InputTest, ScriptedSticksDriveTheOnScreenSticks) {
    Input::setStick("throttle", {0.3f, -0.5f}, true);
    frame();
    expectNear(engineValue(), {0.3f, -0.5f}, "held");
    EXPECT_TRUE(data().getEnginePressedInput().value);
    Input::setStick("throttle", {0.0f, 0.0f}, false);
    frame();
    expectNear(engineValue(), {0, 0}, "released");
    EXPECT_FALSE(data().getEnginePressedInput().value);
}

// The automation's pilot is one more input: it takes both sticks when it starts, even from keys
// held at that moment, and loses them to a player who grabs one.
TEST_F(InputTest, ThePilotHoldsBothSticksUntilAnotherInputIsGrabbed) {
    hold({Key::Up});
    PilotControls pilot;
    PilotSticks sticks;
    sticks.cyclic = {0.25f, 0.75f};
    sticks.cyclicHeld = true;
    sticks.throttle = {-0.5f, 0.4f};
    sticks.throttleHeld = true;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pilot.write(sticks)) << "frame " << i;
        frame();
        expectNear(cyclicValue(), sticks.cyclic, "the pilot's cyclic over the resting keys");
        expectNear(engineValue(), sticks.throttle, "the pilot's throttle over the held Up key");
    }

    // W goes down: the keys take the cyclic stick, and the pilot hears of it at its next write.
    Input::setKey(Key::W, true);
    frame();
    expectNear(cyclicValue(), {0, 1}, "W");
    EXPECT_FALSE(pilot.write(sticks));
    pilot.release();
    frame();
    expectNear(cyclicValue(), {0, 1}, "the keys keep the cyclic");
    expectNear(engineValue(), {0, 1}, "the held Up key has the throttle back");

    // Once the keys are let go, a pilot starting again takes both.
    hold({});
    EXPECT_TRUE(pilot.write(sticks));
    frame();
    expectNear(cyclicValue(), sticks.cyclic, "taken again");
    pilot.release();
    expectNear(cyclicValue(), {0, 0}, "released");
    expectNear(engineValue(), {0, 0}, "released");
    EXPECT_FALSE(data().getJoysticPressedInput().value);
    EXPECT_FALSE(data().getEnginePressedInput().value);
}

// The cargo control: C or the pad's lower face button, once per press, to the hook the helicopter
// registered; nothing without one.
class CountingHook : public platform::Component, public CargoControl {
public:
    int presses = 0;
    void TakeCargo() override { ++presses; }
};

TEST_F(InputTest, TheCargoKeyAndPadButtonReachTheHookOncePerPress) {
    auto* keys = platform::findObjectOfType<DesctopInputsScript>();
    ASSERT_NE(keys, nullptr);
    hold({kCargoKey});  // no hook yet: nothing to reach
    hold({});
    auto* hook = platform::GameObject::create("Hook")->addComponent<CountingHook>();
    keys->helicopter = hook;
    Input::setKey(kCargoKey, true);
    frame();
    frame();  // held, not pressed again
    Input::setKey(kCargoKey, false);
    frame();
    EXPECT_EQ(hook->presses, 1);
    Input::setGamepadButton(kCargoButton, true);
    frame();
    frame();
    Input::setGamepadButton(kCargoButton, false);
    frame();
    EXPECT_EQ(hook->presses, 2);
    Input::setGamepadConnected(false);
    Input::setGamepadButton(kCargoButton, true);
    frame();
    EXPECT_EQ(hook->presses, 2) << "a pad that is gone presses nothing";
    Input::setGamepadButton(kCargoButton, false);
}

}  // namespace
