// The key reader and the stick copier writing the four shared values, and which of them writes
// when both are in use.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../platform/EngineFixture.h"
#include "input/DesctopInputsScript.h"
#include "input/InputTypes.h"
#include "input/UIInputData.h"
#include "input/VirtualStickInput.h"
#include "platform/Content.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace {

using namespace Aerolith;
using platform::Input;
using platform::Key;
using platform::Vector2;

class InputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        registerInputTypes();
        UIInputData::resetInstanceForTests();
        Input::reset();
        UIInputData& d = data();
        d.getJoysticAxisInput().value = {0.0f, 0.0f};
        d.getJoysticPressedInput().value = false;
        d.getEngineInput().value = {0.0f, 0.0f};
        d.getEnginePressedInput().value = false;

        auto* controls = platform::GameObject::create("Controls");
        controls->addComponent<DesctopInputsScript>();
        auto* cyclic = controls->addComponent<VirtualStickInput>();
        cyclic->stick = "cyclic";
        cyclic->axis = d.joysticAxisInput;
        cyclic->held = d.joysticPressedInput;
        auto* throttle = controls->addComponent<VirtualStickInput>();
        throttle->stick = "throttle";
        throttle->axis = d.engineJoystickInput;
        throttle->held = d.engineJoystickActiveInput;
        frame();
    }
    void TearDown() override {
        Input::reset();
        UIInputData::resetInstanceForTests();
    }

    static UIInputData& data() { return UIInputData::instance(); }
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
        EXPECT_EQ(data().getEngineInput().value, row.engine) << keys;
        EXPECT_EQ(data().getEnginePressedInput().value, row.engineActive) << keys;
        EXPECT_EQ(data().getJoysticAxisInput().value, row.joystick) << keys;
        EXPECT_EQ(data().getJoysticPressedInput().value, row.joystickActive) << keys;
    }
}

TEST_F(InputTest, TheSourceUsedLastIsTheOneThatWrites) {
    hold({Key::Up});
    EXPECT_EQ(data().getEngineInput().value, Vector2(0, 1));

    // Grabbing a stick takes over although Up is still held.
    Input::setStick("throttle", {0.3f, -0.5f}, true);
    frame();
    EXPECT_EQ(data().getEngineInput().value, Vector2(0.3f, -0.5f));
    EXPECT_TRUE(data().getEnginePressedInput().value);

    Input::setStick("throttle", {0.0f, 0.0f}, false);
    frame();
    EXPECT_EQ(data().getEngineInput().value, Vector2(0, 0));
    EXPECT_FALSE(data().getEnginePressedInput().value);

    // A fresh key press hands it back to the keys.
    Input::setKey(Key::W, true);
    frame();
    EXPECT_EQ(data().getEngineInput().value, Vector2(0, 1));
    EXPECT_EQ(data().getJoysticAxisInput().value, Vector2(0, 1));
}

}  // namespace
