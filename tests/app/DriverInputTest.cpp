// What the game sees of scripted input, frame by frame.
#include <cmath>

#include <gtest/gtest.h>

#include "../platform/EngineFixture.h"
#include "app/HeadlessDriver.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

// What a component reads from Input during one frame: for two keys whether each is held and its
// two edges, and the state of one stick.
struct Seen {
    bool wHeld, wDown, wUp, spaceHeld, spaceDown, spaceUp;
    StickState cyclic;
};

// Copies the input state in each update, so frames[i] is what game code sees in frame i of the
// run. The tests compare these copies afterwards, when Input itself has long moved on.
class InputWatcher : public Component {
public:
    std::vector<Seen> frames;
    void update() override {
        frames.push_back({Input::getKey(Key::W), Input::getKeyDown(Key::W), Input::getKeyUp(Key::W),
                          Input::getKey(Key::Space), Input::getKeyDown(Key::Space), Input::getKeyUp(Key::Space),
                          Input::stick("cyclic")});
    }
};

// Input is static, so it is cleared on both sides of a test: a key left down by an earlier test
// would otherwise show up in the first frame.
class DriverInput : public testing_support::EngineTest {
protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
};

TEST_F(DriverInput, EdgesLastOneFrameAndSticksHoldUntilReleased) {
    auto* watcher = GameObject::create("watcher")->addComponent<InputWatcher>();
    // Commands between two waits take effect together, before the next frame. Each wait then lets
    // its frames pass, so the frame indexes below follow from adding up the waits: W goes down
    // before frame 0, and up before frame 2.
    const auto script = app::AutomationScript::parse(
        "key down W\n"
        "wait 0.1\n"  // two frames of 0.05 s
        "key up W\n"
        "wait 0.1\n"
        "key down Space\n"
        "key up Space\n"  // pressed and released between the same two frames
        "wait 0.05\n"
        "stick cyclic 0.5 -1\n"
        "wait 0.05\n"
        "stick cyclic release\n"
        "wait 0.05\n",
        "input.txt");
    app::HeadlessDriver driver(engine, {0.05, std::nullopt}, &script);
    EXPECT_EQ(driver.run(), app::StopReason::EndOfScript);

    // The checks below read up to frames[6], so a run of another length has to stop here.
    ASSERT_EQ(watcher->frames.size(), 7u) << "five waits of 2, 2, 1, 1 and 1 frames";
    const auto& f = watcher->frames;
    EXPECT_TRUE(f[0].wHeld && f[0].wDown && !f[0].wUp);
    EXPECT_TRUE(f[1].wHeld && !f[1].wDown && !f[1].wUp) << "the down edge lasts one frame";
    EXPECT_TRUE(!f[2].wHeld && !f[2].wDown && f[2].wUp);
    EXPECT_TRUE(!f[3].wHeld && !f[3].wUp) << "the up edge lasts one frame";
    // Code that only asks whether Space is held would miss this tap; the two edges are how it
    // shows up.
    EXPECT_TRUE(f[4].spaceDown && f[4].spaceUp && !f[4].spaceHeld) << "a tap between frames shows both edges";
    EXPECT_FALSE(f[5].spaceDown || f[5].spaceUp);
    // The stick is first written after the fifth frame, so frames 0 to 4 must see it free.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(f[i].cyclic.held) << i;
    EXPECT_TRUE(f[5].cyclic.held);
    EXPECT_EQ(f[5].cyclic.value, Vector2(0.5f, -1.0f));
    EXPECT_FALSE(f[6].cyclic.held);
    // Release does more than clear the held flag: the value goes back to the centre too, and does
    // not stay at (0.5, -1).
    EXPECT_EQ(f[6].cyclic.value, Vector2(0.0f, 0.0f));
}

// The same idea as InputWatcher, for the pointer and button 0. Its nested Seen hides the one
// declared above.
class MouseWatcher : public Component {
public:
    struct Seen {
        Vector2 at;
        bool held, down, up;
    };
    std::vector<Seen> frames;
    void update() override {
        frames.push_back({Input::mousePosition(), Input::getMouseButton(0), Input::getMouseButtonDown(0),
                          Input::getMouseButtonUp(0)});
    }
};

TEST_F(DriverInput, ScriptedMouseUsesScreenshotPixelsAndDragsWithTheButton) {
    // The height is needed for the expected positions. Script lines count y from the top, as in a
    // screenshot, while Input counts from the bottom: 720 - 20 = 700, and 720 - 700.5 = 19.5.
    Screen::setSize(1280, 720);
    auto* watcher = GameObject::create("watcher")->addComponent<MouseWatcher>();
    const auto script = app::AutomationScript::parse(
        "mouse down 100 20\n"
        "wait 0.05\n"
        "mouse move 300 700.5\n"
        "wait 0.05\n"
        "mouse up\n"
        "wait 0.05\n",
        "mouse.txt");
    app::HeadlessDriver driver(engine, {0.05, std::nullopt}, &script);
    EXPECT_EQ(driver.run(), app::StopReason::EndOfScript);

    ASSERT_EQ(watcher->frames.size(), 3u);
    const auto& f = watcher->frames;
    EXPECT_EQ(f[0].at, Vector2(100.0f, 700.0f)) << "20 pixels below the top";
    EXPECT_TRUE(f[0].held && f[0].down);
    EXPECT_EQ(f[1].at, Vector2(300.0f, 19.5f));
    EXPECT_TRUE(f[1].held && !f[1].down) << "a move keeps the button down";
    EXPECT_EQ(f[2].at, Vector2(300.0f, 19.5f)) << "up lets go where the pointer is";
    EXPECT_TRUE(!f[2].held && f[2].up);
}

TEST(Input, KeyNamesAndStickLimits) {
    // Names match in either case. An unknown or empty name, or one too long such as "AA" or "10",
    // gives Key::None and not the nearest key.
    const std::pair<const char*, Key> names[] = {
        {"W", Key::W},          {"w", Key::W},         {"Return", Key::Return}, {"escape", Key::Escape},
        {"0", Key::Digit0},     {"9", Key::Digit9},    {"F1", Key::F1},         {"f12", Key::F12},
        {"Up", Key::Up},        {"Enter", Key::None},  {"", Key::None},         {"F13", Key::None},
        {"AA", Key::None},      {"10", Key::None},
    };
    for (const auto& [name, key] : names) EXPECT_EQ(keyFromName(name), key) << name;
    // Turns each key into its name and back. A key without a usable name fails here, and so does
    // one of two keys that share a name.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(keyFromName(keyName(static_cast<Key>(k))), static_cast<Key>(k)) << keyName(static_cast<Key>(k));

    Input::reset();
    Input::setStick("throttle", {3.0f, NAN}, true);
    // 3 is clamped to 1, and NaN becomes 0. NaN needs its own handling, because its comparisons
    // are false and a simple range check can let it through.
    EXPECT_EQ(Input::stick("throttle").value, Vector2(1.0f, 0.0f));
    EXPECT_FALSE(Input::stick("rudder").held) << "a stick nobody wrote is centred and free";
    // Setting Key::None must hold nothing down; otherwise an unknown key name would count as a
    // pressed key in anyKey.
    Input::setKey(Key::None, true);
    EXPECT_FALSE(Input::anyKey());
    Input::reset();
}

}  // namespace
