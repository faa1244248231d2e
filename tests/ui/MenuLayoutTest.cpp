// The shipped menu pages laid out in every window a player may have: each group stays in the
// window and clear of the others, so that no button covers the helicopter's name, no balance is
// pushed off the edge and the paint row and the settings card are whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "platform/content/SceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Layout.h"
#include "support/PageFit.h"

namespace {

class MenuLayoutTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::Screen::setSize(1280, 720);
        engine->scenes().activateNow("OrlenMenu");
        frames(1);
    }
    void TearDown() override {
        platform::Screen::setSize(1280, 720);
        GameTest::TearDown();
    }

    static std::vector<testing_support::NamedRect> rects(const std::string& page, const std::vector<std::string>& names) {
        std::vector<testing_support::NamedRect> out;
        platform::Transform& canvas = platform::GameObject::find("Canvas")->transform();
        for (const std::string& name : names) {
            platform::Transform* found = canvas.find(page + "/" + name);
            EXPECT_NE(found, nullptr) << page << "/" << name;
            if (!found) continue;
            out.push_back({name, found->gameObject().getComponent<platform::RectTransform>()->screenRect()});
        }
        return out;
    }
};

TEST_F(MenuLayoutTest, EveryPagesGroupsFitTheWindowApart) {
    struct Page {
        std::string path;
        std::vector<std::string> groups;
    };
    const std::vector<Page> pages = {
        {"HomePage",
         {"Settings", "Customize", "NamePanel", "StarsPanel", "CoinsPanel", "Previous", "Next", "Ratings", "Flight"}},
        {"HomePage", {"Buy"}},
        {"CustomizePage",
         {"Back", "NamePanel", "StarsPanel", "CoinsPanel", "PaintCard", "Palette"}},
        {"CustomizePage", {"Buy", "Palette"}},
        {"CustomizePage", {"Items", "Previous", "Next"}},  // the row's arrows lie on its backing
        {"SettingsPage", {"Card"}},
    };
    for (const auto& [width, height] : testing_support::fitWindows()) {
        platform::Screen::setSize(width, height);
        for (const Page& page : pages) {
            SCOPED_TRACE(page.path + " in " + std::to_string(width) + "x" + std::to_string(height));
            testing_support::expectFitAndApart(rects(page.path, page.groups));
        }
    }
}

}  // namespace
