// The main menu's missions and training page in the menu scene as shipped: reached from the home
// page, each tile showing what the stored progress says (stars, or a lock), and PLAY starting
// the chosen level.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "game/SceneLoaderScript.h"
#include "missions/TrainingLevels.h"
#include "platform/content/SceneManager.h"
#include "platform/gui/Widgets.h"
#include "progress/PlayerModel.h"
#include "ui/LoadingPageScript.h"
#include "ui/MenuWorldController.h"
#include "ui/MissionsPageScript.h"

namespace {

using game_testing::GameTest;
using platform::GameObject;

// Loads the full menu scene, presses its buttons by object path and reads back what the tiles, the
// details panel and the managers hold. Progress is stored in PlayerModel before the scene loads,
// and the tiles are judged against it. The helpers search the current world anew at each call, so
// no pointer has to be kept across page changes. litStars turns a tile into one number, which lets
// a table hold the expected results.
class MissionsPageTest : public GameTest {
protected:
    void TearDown() override {
        Aerolith::MenuWorldController::instance.reset();
        GameTest::TearDown();
    }
    static GameObject* at(const std::string& path) { return platform::World::current().findByPath(path); }
    static void press(const std::string& path) {
        // A failed assert leaves this helper only, not the calling test, so a wrong path is
        // reported by name and the test goes on.
        GameObject* object = at(path);
        ASSERT_NE(object, nullptr) << path;
        object->getComponent<platform::Button>()->press();
    }
    static bool shown(const std::string& path) {
        const GameObject* object = at(path);
        // Asks for the whole chain of parents, so an object on a hidden page counts as not shown;
        // so does a path that finds nothing.
        return object && object->activeInHierarchy();
    }
    // Stars lit on a tile; -1 when the tile shows its lock instead.
    static int litStars(const std::string& tile, const Aerolith::UI::MissionsPageScript& page) {
        const std::string base = "Canvas/MissionsPage/" + tile;
        // A tile showing its lock and its stars together gives -2, which no row of the table
        // expects, so that mixture fails.
        if (shown(base + "/Lock")) return shown(base + "/Star0") ? -2 : -1;
        int lit = 0;
        for (int i = 0; i < 3; ++i) {
            // The comparison adds 1 or 0: a star counts as lit when its colour is exactly the
            // page's starOnColor.
            lit += at(base + "/Star" + std::to_string(i))->getComponent<platform::UIImage>()->color() == page.starOnColor;
        }
        return lit;
    }
};

TEST_F(MissionsPageTest, TilesShowStoredStarsAndLocksAndPlayStartsTheChosenLevel) {
    PlayerModel& player = PlayerModel::instance();
    // Reaching mission 3 opens missions 0 to 3 and leaves 4 locked. In TAKEOFF the current level 1
    // opens levels 0 and 1. FLIGHT and LANDING have nothing stored, so just their level 0 is open.
    player.setAchievedMission(3);
    player.setStars(0, 3);
    player.setStars(1, 2);
    player.setTrainingStars("TAKEOFF", 0, 3);
    player.setTrainingCurrentLevelByGroup("TAKEOFF", 1);
    platform::SceneManager::loadScene("OrlenMenu");
    frames(2);

    press("Canvas/HomePage/Missions");
    ASSERT_TRUE(shown("Canvas/MissionsPage"));
    EXPECT_FALSE(shown("Canvas/HomePage"));
    auto* page = at("Canvas/MissionsPage")->getComponent<Aerolith::UI::MissionsPageScript>();
    const struct {
        const char* tile;
        int stars;  // -1: locked
    } tiles[] = {
        {"Missions/Mission 0", 3}, {"Missions/Mission 1", 2}, {"Missions/Mission 2", 0}, {"Missions/Mission 3", 0},
        {"Missions/Mission 4", -1}, {"Missions/Mission 29", -1},
        {"Training/TAKEOFF 0", 3}, {"Training/TAKEOFF 1", 0}, {"Training/TAKEOFF 2", -1},
        {"Training/FLIGHT 0", 0}, {"Training/FLIGHT 1", -1}, {"Training/LANDING 0", 0}, {"Training/LANDING 3", -1},
    };
    for (const auto& t : tiles) EXPECT_EQ(litStars(t.tile, *page), t.stars) << t.tile;

    ASSERT_NE(page->selected(), nullptr);
    // Tiles count from 0 and level names from 1, so this is tile Mission 2: 0 and 1 have stars, 2
    // has none.
    EXPECT_EQ(page->selected()->name, "3 - Random CheckPoints") << "the first open mission not won yet";
    EXPECT_TRUE(shown("Canvas/MissionsPage/Details/Play"));

    press("Canvas/MissionsPage/Missions/Mission 4");
    EXPECT_EQ(page->selected()->name, "5 - Landing");
    EXPECT_FALSE(shown("Canvas/MissionsPage/Details/Play")) << "a locked level cannot be flown";
    EXPECT_EQ(at("Canvas/MissionsPage/Details/Status")->getComponent<platform::Text>()->text(), "Locked: win mission 4 first");
    // Calls the handler directly, past the hidden button, so the script itself has to refuse a
    // locked level.
    page->onPlay();
    EXPECT_EQ(Aerolith::SceneLoaderScript::async, nullptr) << "nothing loads for a locked level";

    press("Canvas/MissionsPage/Training/TAKEOFF 1");
    EXPECT_EQ(at("Canvas/MissionsPage/Details/Title")->getComponent<platform::Text>()->text(), "TRAINING TAKEOFF 2");
    ASSERT_TRUE(shown("Canvas/MissionsPage/Details/Play"));
    press("Canvas/MissionsPage/Details/Play");
    EXPECT_TRUE(shown("Canvas/LoadingPage"));
    EXPECT_NE(Aerolith::SceneLoaderScript::async, nullptr) << "the world is loading";
    // The choice is handed on through GameManager and TrainingLevels, so mode, level and group are
    // all checked.
    GameManager& manager = GameManager::instance();
    EXPECT_EQ(manager.gameMode, GameMode::Training);
    ASSERT_NE(manager.currentLevel, nullptr);
    EXPECT_EQ(manager.currentLevel->name, "TAKEOFF 2");
    EXPECT_EQ(TrainingLevels::instance().getGroup(), "TAKEOFF");
}

// Checks both pages, since showing the home page without hiding the missions would leave two on
// screen.
TEST_F(MissionsPageTest, BackLeadsHome) {
    platform::SceneManager::loadScene("OrlenMenu");
    frames(2);
    press("Canvas/HomePage/Missions");
    press("Canvas/MissionsPage/Back");
    EXPECT_TRUE(shown("Canvas/HomePage"));
    EXPECT_FALSE(shown("Canvas/MissionsPage"));
}

}  // namespace
