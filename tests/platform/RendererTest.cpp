// The windowed side of the engine layer: a real picture of the test range, the keyboard's scan
// codes, and the mouse on the retained widgets.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "app/Launch.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/GuiWidgets.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"
#include "platform/render/RendererImage.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"
#include "support/WindowedRun.h"

using namespace platform;

namespace {

// Adds up the differences of the top three bytes and leaves out the lowest, giving 0 to 765. The
// casts to int come before the subtraction because unsigned values would wrap below zero. For
// example, 0x10203000 against 0x20103000 gives 16 + 16 + 0 = 32.
int colourDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {24, 16, 8}) sum += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
    return sum;
}

TEST(Renderer, TestRangeScreenshotShowsTheHelicopterAgainstTheSky) {
    const testing_support::WindowedRun windowed;
    if (!windowed.available()) GTEST_SKIP() << "no OpenGL 3.3 window here: " << windowed.whyNot();

    testing_support::TempDir dir;
    const auto shot = dir / "range.png";
    {
        // The inner block closes the stream, so the script is fully written to disk before the
        // game run reads it. Its last command, quit, is what ends the run without a player.
        std::ofstream script(dir / "shot.txt");
        script << "wait 1.5\nscreenshot " << shot.string() << "\nquit\n";
    }
    app::LaunchOptions options;
    options.scene = "TestRange";
    options.seed = 7;
    options.prefs = dir / "prefs.sqlite3";
    options.script = dir / "shot.txt";
    options.windowWidth = 640;
    options.windowHeight = 360;
    Log::setQuiet(true);
    const int exitCode = app::runGame(options);
    // Logging is restored before the exit code is checked, because a failed ASSERT leaves the test
    // at once and would keep later tests quiet.
    Log::setQuiet(false);
    ASSERT_EQ(exitCode, app::kExitOk);

    std::string error;
    const auto image = readPng(shot, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 360);
    std::set<uint32_t> colours;
    // Sampling every 16th pixel of a 640 by 360 picture gives 40 columns by 23 rows, 920 samples,
    // enough to meet each large area without reading every pixel.
    for (int y = 0; y < image->height; y += 16) {
        for (int x = 0; x < image->width; x += 16) colours.insert(image->pixel(x, y));
    }
    EXPECT_GE(colours.size(), 8u) << "sky, ground, pad and helicopter should all show";
    // The chase camera looks over the helicopter's cabin at the middle of the picture, with the
    // sky (the camera's blue background colour, as a gradient) above it.
    const uint32_t sky = image->pixel(image->width / 2, 4), centre = image->pixel(image->width / 2, image->height / 2);
    // Red sits in the top byte and blue in bits 8 to 15. Both become int so that the sum and
    // comparison below are signed.
    const int skyRed = static_cast<int>(sky >> 24), skyBlue = static_cast<int>((sky >> 8) & 0xff);
    EXPECT_GT(skyBlue, skyRed + 40) << std::hex << "the top of the picture is not sky: " << sky;
    EXPECT_GT(colourDistance(sky, centre), 60) << std::hex << "sky " << sky << ", centre " << centre;
}

TEST(Window, EveryGameKeyComesFromTheScanCodeOfTheSameName) {
    // Starts just past None and stops before Count, so a key added between them is covered without
    // changing this test.
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        // Stays at -1 if no scan code carries the key's name; the search otherwise stops at the
        // first match. The ASSERT below must stop the test then, since -1 is no scan code to look
        // up.
        int found = -1;
        for (int code = 0; code < scancodeCount() && found < 0; ++code) {
            if (scancodeName(code) == keyName(key)) found = code;
        }
        ASSERT_GE(found, 0) << "SDL has no key named " << keyName(key);
        EXPECT_EQ(keyFromScancode(found), key) << keyName(key);
    }
}

TEST(Window, ScanCodesMapOnlyToTheirOwnKeys) {
    // The one alias: both Enter keys confirm.
    for (int code = 0; code < scancodeCount(); ++code) {
        const Key key = keyFromScancode(code);
        // Scan codes without a game key are fine here. This test checks the opposite direction
        // from the one above: a code that does map must not land on a key of another name.
        if (key == Key::None) continue;
        if (scancodeName(code) == "Keypad Enter") {
            EXPECT_EQ(key, Key::Return);
            continue;
        }
        EXPECT_EQ(scancodeName(code), keyName(key)) << "scan code " << code;
    }
    // The count itself is one past the last valid code, so these two calls probe just outside each
    // end of the range.
    EXPECT_EQ(keyFromScancode(-1), Key::None);
    EXPECT_EQ(keyFromScancode(scancodeCount()), Key::None);
}

// Gives the widget tests a 1280 by 720 screen, whose middle is (640, 360), plus helpers to build
// widgets and click on them. Input is shared state, so it is reset on both sides of a test and a
// button left held cannot reach the next one.
class WidgetMouse : public testing_support::EngineTest {
protected:
    void SetUp() override {
        Input::reset();
        Screen::setSize(1280, 720);
    }
    void TearDown() override { Input::reset(); }

    // A 200 x 60 widget in the middle of the screen, under a full-screen canvas.
    GameObject* placeWidget(const std::string& name, GameObject* parent) {
        GameObject* object = GameObject::create(name);
        object->transform().setParent(&parent->transform());
        auto* rect = object->addComponent<RectTransform>();
        // Centred on the screen, the widget covers x 540 to 740 and y 330 to 390; the click
        // positions in the tests rely on these edges.
        rect->sizeDelta = {200.0f, 60.0f};
        return object;
    }

    GameObject* canvas() {
        GameObject* canvas = GameObject::create("Canvas");
        auto* rect = canvas->addComponent<RectTransform>();
        // Anchors on opposite corners stretch the rectangle to its parent's size, and the zero
        // sizeDelta adds nothing to that.
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->sizeDelta = {0.0f, 0.0f};
        return canvas;
    }

    // Presses at `down`, lets go at `up`, a frame each, as the windowed driver runs the pass.
    void click(WidgetPass& pass, Vector2 down, Vector2 up) {
        Input::setMousePosition(down);
        Input::setMouseButton(0, true);
        pass.run(engine.world());
        // Ends the frame only after the pass has read it, so the press and the release reach the
        // widgets in separate frames.
        Input::endFrame();
        Input::setMousePosition(up);
        Input::setMouseButton(0, false);
        pass.run(engine.world());
        Input::endFrame();
    }
};

TEST_F(WidgetMouse, ClicksReachOnlyWidgetsAPlayerCanPress) {
    enum class Setup { Visible, HiddenParent, NotInteractable, ReleasedElsewhere, UnderHiddenTwin };
    struct Case {
        const char* what;
        Setup setup;
        bool fires;
    };
    const Case cases[] = {
        {"a visible button", Setup::Visible, true},
        {"a button under an inactive parent", Setup::HiddenParent, false},
        {"a button that is not interactable", Setup::NotInteractable, false},
        {"a press dragged off the button before release", Setup::ReleasedElsewhere, false},
        {"a visible button with a hidden one over it", Setup::UnderHiddenTwin, true},
    };
    // The first point is inside the button's rectangle and the second well outside it, so a
    // release at the corner must not count as a click.
    const Vector2 middle{640.0f, 360.0f}, corner{20.0f, 20.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = canvas();
        GameObject* holder = root;
        if (c.setup == Setup::HiddenParent) {
            holder = GameObject::create("Panel");
            holder->transform().setParent(&root->transform());
            // Only the parent is switched off; the button itself stays active, so the pass has to
            // take the parents' state into account.
            holder->setActive(false);
        }
        auto* button = placeWidget("Button", holder)->addComponent<Button>();
        int clicks = 0;
        button->onClick.addListener([&clicks] { ++clicks; });
        if (c.setup == Setup::NotInteractable) button->setInteractable(false);
        int twinClicks = 0;
        if (c.setup == Setup::UnderHiddenTwin) {
            // Has the same rectangle as the button and is added after it. If a hidden widget could
            // still catch the press, the button would count 0 clicks and the twin 1.
            GameObject* twin = placeWidget("Twin", root);
            twin->addComponent<Button>()->onClick.addListener([&twinClicks] { ++twinClicks; });
            twin->setActive(false);
        }

        // A new pass for each case, so no press remembered from the previous case can affect this
        // one.
        WidgetPass pass;
        click(pass, middle, c.setup == Setup::ReleasedElsewhere ? corner : middle);
        EXPECT_EQ(clicks, c.fires ? 1 : 0);
        EXPECT_EQ(twinClicks, 0);
        // The whole tree goes, and a frame is run, before the next case puts another button in the
        // same place. The listeners also hold references to counters that end with this loop step.
        destroy(root);
        engine.frame(0.02);
    }
}

TEST_F(WidgetMouse, TogglesFlipAndSlidersFollowThePointer) {
    GameObject* root = canvas();
    GameObject* toggleObject = placeWidget("Sound", root);
    // Moves the toggle up to y 430 to 490, clear of the slider at 330 to 390, so each click can
    // reach only one of them.
    toggleObject->getComponent<RectTransform>()->anchoredPosition = {0.0f, 100.0f};
    auto* toggle = toggleObject->addComponent<Toggle>();
    bool heard = false;
    toggle->onValueChanged.addListener([&heard](bool on) { heard = on; });
    auto* slider = placeWidget("Volume", root)->addComponent<Slider>();

    WidgetPass pass;
    click(pass, {640.0f, 460.0f}, {640.0f, 460.0f});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(heard);

    // The slider's track runs between its end caps (half its height in from each side): the
    // press lands at its middle, the drag ends beyond the right end.
    click(pass, {640.0f, 360.0f}, {900.0f, 360.0f});
    // The track runs from x 570 to 710, as each end cap takes 30 off the 540 to 740 widget. A
    // pointer at 900 would work out as 330 / 140, about 2.36, so the value has to be held at 1.
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    Input::setMousePosition({640.0f, 360.0f});
    Input::setMouseButton(0, true);
    pass.run(engine.world());
    // The button is still down, so the value must follow on the press itself without waiting for a
    // release: (640 - 570) / 140 = 0.5. TearDown clears the held button.
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
}

}  // namespace
