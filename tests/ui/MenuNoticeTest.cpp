// The shipped menu's notices that coins or stars are short, pressed with the pointer as a player
// presses them: while one shows, nothing beneath it takes a press, and its own button closes it.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "platform/content/SceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/gui/GuiWidgets.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"
#include "progress/HelicopterColorData.h"
#include "progress/PlayerModel.h"
#include "ui/CustomizePageScript.h"
#include "ui/PageEngineScript.h"

namespace {

using Aerolith::UI::CustomizePageScript;
using Aerolith::UI::PageEngineScript;

// Drives the real menu scene through the widget pass instead of calling button handlers, so what
// lies on top decides who gets a press.
class MenuNoticeTest : public game_testing::GameTest {
protected:
    platform::WidgetPass pass;

    void SetUp() override {
        GameTest::SetUp();
        platform::Input::reset();
        // The size is fixed before the scene loads, and one frame runs before a test asks for any
        // widget's rectangle.
        platform::Screen::setSize(1280, 720);
        engine->scenes().activateNow("OrlenMenu");
        frames(1);
    }
    void TearDown() override {
        platform::Input::reset();
        GameTest::TearDown();
    }

    // Below the canvas, hidden objects included.
    static platform::GameObject& object(const std::string& path) {
        platform::Transform& canvas = platform::GameObject::find("Canvas")->transform();
        // The prefix is cut off by its length and not compared, so a path must be "Canvas" itself
        // or begin with "Canvas/": "Canvas/HomePage/Next" is looked up as "HomePage/Next".
        platform::Transform* found = path == "Canvas" ? &canvas : canvas.find(path.substr(std::string("Canvas/").size()));
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }

    // Presses and lets go in the middle of the widget at `path`, a frame each.
    void press(const std::string& path) {
        const platform::ScreenRect r = object(path).getComponent<platform::RectTransform>()->screenRect();
        // For a widget at x 100 with width 40 the pointer goes to x 120.
        const platform::Vector2 centre{r.x + 0.5f * r.width, r.y + 0.5f * r.height};
        // A click needs both halves, down and then up, each seen by its own pass. endFrame closes
        // each half, so the release is not taken for part of the same frame as the press.
        for (const bool down : {true, false}) {
            platform::Input::setMousePosition(centre);
            platform::Input::setMouseButton(0, down);
            pass.run(engine->world());
            platform::Input::endFrame();
        }
    }
};

TEST_F(MenuNoticeTest, TheHomePagesNoticeHoldsTheArrowsUntilItIsClosed) {
    const HelicopterType before = PlayerModel::instance().currentHelicopterType();
    // Shown directly instead of through a failed purchase, so the result does not depend on the
    // stored coins.
    object("Canvas/HomePage/NoMoneyPopUp").setActive(true);
    press("Canvas/HomePage/Next");
    EXPECT_EQ(PlayerModel::instance().currentHelicopterType(), before) << "the arrow lies under the notice";

    press("Canvas/HomePage/NoMoneyPopUp/Close");
    EXPECT_FALSE(object("Canvas/HomePage/NoMoneyPopUp").activeSelf());
    press("Canvas/HomePage/Next");
    // The same press that did nothing before now changes the helicopter, which proves that the
    // notice had blocked it and that the pointer does hit the arrow.
    EXPECT_NE(PlayerModel::instance().currentHelicopterType(), before);
}

TEST_F(MenuNoticeTest, TheCustomisePagesNoticeHoldsThePaintsUntilItIsClosed) {
    auto* engineScript = object("Canvas").getComponent<PageEngineScript>();
    engineScript->change<CustomizePageScript>();
    auto* page = engineScript->getPage<CustomizePageScript>();
    // Stops the test if the page or its paint is missing, since both are dereferenced from here
    // on.
    ASSERT_TRUE(page && page->currentColor);
    const int before = page->currentColor->index;
    object("Canvas/CustomizePage/NoMoneyPopUp").setActive(true);
    press("Canvas/CustomizePage/Items/Item1");
    EXPECT_EQ(page->currentColor->index, before) << "the slot lies under the notice";

    press("Canvas/CustomizePage/NoMoneyPopUp/Close");
    EXPECT_FALSE(object("Canvas/CustomizePage/NoMoneyPopUp").activeSelf());
    press("Canvas/CustomizePage/Items/Item1");
    // Slots are numbered like the paints, from 0, so Item1 selects index 1.
    EXPECT_EQ(page->currentColor->index, 1);
}

}  // namespace
