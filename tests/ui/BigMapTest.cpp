// The big map in the game's own process: its pictures against the islands they are painted
// from, the page's layout against the same islands, the island panel for each balance, unlocking,
// and an unlock in flight reaching the world and the radar at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "MapCheck.h"
#include "MapPainter.h"
#include "platform/content/SceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "progress/GameplayData.h"
#include "progress/IslandData.h"
#include "progress/IslandLoaderScript.h"
#include "progress/PlayerModel.h"
#include "radar/RadarSystem.h"
#include "ui/MapBigScript.h"
#include "ui/PausePageScript.h"

namespace {

using Aerolith::UI::BigMapPlayerScript;
using Aerolith::UI::MapBigScript;
using Aerolith::UI::MapInfoPageScript;
using Aerolith::UI::MapLocationScript;
using platform::GameObject;

class BigMapTest : public game_testing::GameTest {
protected:
    static GameObject* at(const std::string& path) { return platform::World::current().findByPath(path); }
    static bool shown(const std::string& path) {
        const GameObject* object = at(path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->activeInHierarchy();
    }
    void setBalance(int coins, int stars) {
        PlayerModel::setCoins(coins);
        PlayerModel::setStars(stars);
    }
    // The map page of the menu under a page engine, current.
    MapBigScript* openMenuMap() {
        buildScene(R"([{"name": "Canvas", "components": [{"class": "PageEngineScript"}],
                        "children": [{"instance": "UI/MapPage"}]}])");
        frames(1);
        auto* engine = at("Canvas")->getComponent<Aerolith::UI::PageEngineScript>();
        engine->change<MapBigScript>();
        return engine->getPage<MapBigScript>();
    }
};

// The committed pictures are what the islands paint today: a changed island prefab, terrain or
// placement without running tools/map shows here, naming the pictures to paint again.
TEST_F(BigMapTest, ThePicturesMatchTheIslandsTheyArePaintedFrom) {
    const map_pictures::IslandGroup group = map_pictures::readIslandGroup();
    const std::vector<std::string> stale =
        map_pictures::stalePictures(map_pictures::allPictures(group), AEROLITH_CONTENT_DIR);
    EXPECT_TRUE(stale.empty()) << stale.front() << " (run build/tools/map/aerolith_map)";
}

// The buttons lie on their islands, and the marker's scale is the picture's: both read from
// the page as the scene has it, against the islands the picture was painted from.
TEST_F(BigMapTest, TheIslandButtonsAndTheMarkerAgreeWithThePicture) {
    const map_pictures::IslandGroup group = map_pictures::readIslandGroup();
    openMenuMap();
    const auto* picture = at("Canvas/MapPage/Body/Picture")->getComponent<platform::RectTransform>();
    const auto* marker = at("Canvas/MapPage/Body/Picture/Aircraft")->getComponent<BigMapPlayerScript>();
    ASSERT_TRUE(picture && marker);
    EXPECT_FLOAT_EQ(marker->mapDiameter, picture->sizeDelta.x);
    EXPECT_FLOAT_EQ(marker->realDiameter, 2.0f * group.halfExtent);
    const float k = marker->mapDiameter / marker->realDiameter;
    std::vector<MapLocationScript*> buttons;
    at("Canvas/MapPage")->getComponentsInChildren(buttons, true);
    ASSERT_EQ(buttons.size(), group.islands.size()) << "one button per island";
    for (const MapLocationScript* button : buttons) {
        SCOPED_TRACE(std::string(platform::enumName(button->island)));
        const map_pictures::IslandOnMap* island = group.find(button->island);
        ASSERT_NE(island, nullptr);
        const auto* rect = button->gameObject().getComponent<platform::RectTransform>();
        EXPECT_NEAR(rect->anchoredPosition.x, 0.5f * (island->minX + island->maxX) * k, 0.5f);
        EXPECT_NEAR(rect->anchoredPosition.y, 0.5f * (island->minZ + island->maxZ) * k, 0.5f);
        EXPECT_NEAR(rect->sizeDelta.x, (island->maxX - island->minX) * k, 0.5f);
    }
}

// What the panel of the locked Port (12000 coins and 150 stars) offers for each balance.
TEST_F(BigMapTest, ALockedIslandsPanelOffersTheUnlockOnlyWhenBothCurrenciesSuffice) {
    struct Case {
        int coins, stars;
        bool affordable;
    };
    for (const Case& c : std::vector<Case>{{12000, 150, true}, {50000, 149, false}, {11999, 900, false}, {0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.stars) + " stars");
        setBalance(c.coins, c.stars);
        GameplayData::instance().getIslandData(Islands::Port)->setIsUnlocked(false);
        MapBigScript* map = openMenuMap();
        ASSERT_NE(map, nullptr);
        at("Canvas/MapPage/Body/Picture/Port")->getComponent<platform::Button>()->press();
        EXPECT_TRUE(shown("Canvas/MapPage/Body/Info/Locked"));
        EXPECT_FALSE(shown("Canvas/MapPage/Body/Info/Open"));
        EXPECT_EQ(shown("Canvas/MapPage/Body/Info/Locked/NoMoney"), !c.affordable);
        EXPECT_EQ(shown("Canvas/MapPage/Body/Info/Locked/CanOpen"), c.affordable);
        EXPECT_EQ(at("Canvas/MapPage/Body/Info/Locked/CoinsPrice/Value")->getComponent<platform::Text>()->text(), "12000");
        EXPECT_EQ(at("Canvas/MapPage/Body/Info/Locked/StarsPrice/Value")->getComponent<platform::Text>()->text(), "150");

        at("Canvas/MapPage/Body/Info/Locked/Unlock")->getComponent<platform::Button>()->press();
        const auto port = GameplayData::instance().getIslandData(Islands::Port);
        EXPECT_EQ(port->isUnlocked(), c.affordable);
        EXPECT_EQ(PlayerModel::coins(), c.affordable ? c.coins - 12000 : c.coins);
        EXPECT_EQ(PlayerModel::stars(), c.affordable ? c.stars - 150 : c.stars);
        // Bought, the panel turns to the open island and the map's lock is gone; short, both stay.
        EXPECT_EQ(shown("Canvas/MapPage/Body/Info/Open"), c.affordable);
        EXPECT_EQ(shown("Canvas/MapPage/Body/Picture/Port/Locked"), !c.affordable);
        EXPECT_EQ(at("Canvas/MapPage/Body/Info/Coins/Value")->getComponent<platform::Text>()->text(),
                  std::to_string(PlayerModel::coins()));
        if (c.affordable) {
            EXPECT_EQ(at("Canvas/MapPage/Body/Info/Open/Description")->getComponent<platform::Text>()->text(),
                      port->islandDescription());
        }
        leaveScene();
        frames(1);
    }
}

// Every island has what its panel shows: a name, a description and both pictures.
TEST_F(BigMapTest, EveryIslandHasANameADescriptionAndPictures) {
    for (const auto name : platform::EnumNames<Islands>::names) {
        SCOPED_TRACE(std::string(name));
        const auto data = GameplayData::instance().getIslandData(*platform::parseEnum<Islands>(name));
        ASSERT_TRUE(data);
        EXPECT_FALSE(data->islandName().empty());
        EXPECT_FALSE(data->islandDescription().empty());
        ASSERT_TRUE(data->sprite() && data->lockedSprite());
        EXPECT_NE(data->sprite()->texture, data->lockedSprite()->texture);
    }
}

// However often the map is shown, a button reports one click once.
TEST_F(BigMapTest, ShowingTheMapAgainKeepsOneHandlerPerButton) {
    MapBigScript* map = openMenuMap();
    map->show();
    map->show();
    auto* port = at("Canvas/MapPage/Body/Picture/Port")->getComponent<MapLocationScript>();
    int calls = 0;
    port->onClcikAction = [&calls](const std::shared_ptr<IslandData>&) { ++calls; };
    at("Canvas/MapPage/Body/Picture/Port")->getComponent<platform::Button>()->press();
    EXPECT_EQ(calls, 1);
}

// The marker follows the aircraft's position at the map's scale and turns with its yaw alone.
TEST_F(BigMapTest, TheMarkerMapsPositionAndYawOnly) {
    BigMapPlayerScript marker;
    marker.mapDiameter = 620.0f;
    marker.realDiameter = 11000.0f;
    const float k = 620.0f / 11000.0f;
    struct Case {
        platform::Vector3 position, euler;
        float x, y, turn;  // picture units, and the marker's turn about the picture's normal
    };
    const std::vector<Case> cases = {
        {{0, 50, 0}, {0, 0, 0}, 0, 0, 0},
        {{5500, 80, -5500}, {0, 90, 0}, 5500 * k, -5500 * k, 270},
        {{-1000, 10, 2000}, {20, 45, -30}, -1000 * k, 2000 * k, 315},  // pitch and roll ignored
        {{300, 60, 300}, {-10, 200, 15}, 300 * k, 300 * k, 160},
    };
    for (const Case& c : cases) {
        const platform::Vector3 p = marker.getBigMapPosition(c.position);
        EXPECT_NEAR(p.x, c.x, 1e-3f);
        EXPECT_NEAR(p.y, c.y, 1e-3f);
        EXPECT_FLOAT_EQ(p.z, -1.0f);
        const platform::Vector3 e =
            platform::math::eulerAngles(BigMapPlayerScript::getBigMapRotation(platform::math::euler(c.euler)));
        EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), c.turn, 0.05f) << c.euler.y;
        EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f), 180.0f, 0.05f);
        EXPECT_NEAR(std::fmod(e.y + 180.0f, 360.0f), 180.0f, 0.05f);
    }
}

// On the menu the marker shows the saved flight's place (read back 1 m higher, which the map
// ignores); without one it is far off the picture.
TEST_F(BigMapTest, OnTheMenuTheMarkerShowsTheSavedFlightOrNothing) {
    struct Case {
        bool save;
        platform::Vector3 saved;
        bool onPicture;
    };
    for (const Case& c : std::vector<Case>{{false, {}, false}, {true, {3500, 2, 2000}, true}, {true, {-4000, 0, 2500}, true}}) {
        SCOPED_TRACE(std::to_string(c.save) + " " + std::to_string(c.saved.x));
        if (c.save) PlayerModel::instance().savePosition(c.saved, platform::math::euler(0, 90, 0), "Home");
        openMenuMap();
        frames(2);
        const auto* marker = at("Canvas/MapPage/Body/Picture/Aircraft")->getComponent<platform::RectTransform>();
        const float k = 620.0f / 11000.0f;
        const bool onPicture = std::fabs(marker->anchoredPosition.x) < 310.0f && std::fabs(marker->anchoredPosition.y) < 310.0f;
        EXPECT_EQ(onPicture, c.onPicture) << marker->anchoredPosition.x << ", " << marker->anchoredPosition.y;
        if (c.onPicture) {
            EXPECT_NEAR(marker->anchoredPosition.x, c.saved.x * k, 0.01f);
            EXPECT_NEAR(marker->anchoredPosition.y, c.saved.z * k, 0.01f);
        }
        leaveScene();
        frames(1);
    }
}

// Bought from the pause page in flight, an island's scenery is switched on and streams in at
// once, and the radar knows its points before the flight goes on; back leads to the pause page.
TEST_F(BigMapTest, AnIslandBoughtInFlightShowsInTheWorldAndOnTheRadar) {
    setBalance(20000, 200);
    GameManager::instance().gameMode = GameMode::Job;
    platform::SceneManager::loadScene("World New");
    frames(150);
    const auto portRoot = [] {
        std::vector<IslandLoaderScript*> roots;
        platform::findObjectsOfType(roots, true);
        for (IslandLoaderScript* root : roots) {
            if (root->island == Islands::Port) return root;
        }
        return static_cast<IslandLoaderScript*>(nullptr);
    };
    ASSERT_NE(portRoot(), nullptr);
    ASSERT_FALSE(portRoot()->gameObject().activeSelf()) << "the Port is locked in a new game";
    Aerolith::FreeModeRadarSystem* radar = Aerolith::FreeModeRadarSystem::instance.get();
    ASSERT_NE(radar, nullptr);
    const platform::Vector3 port = portRoot()->transform().position();
    const auto radarPointsAtPort = [&] {
        int count = 0;
        for (const auto& list : radar->markerObjectPositions) {
            for (const platform::Vector3& p : list) count += std::hypot(p.x - port.x, p.z - port.z) < 700.0f;
        }
        return count;
    };
    EXPECT_EQ(radarPointsAtPort(), 0);

    auto* pause = at("World/Canvas/PausePage")->getComponent<Aerolith::UI::PausePageScript>();
    auto* engine = at("World/Canvas")->getComponent<Aerolith::UI::PageEngineScript>();
    engine->change<Aerolith::UI::PausePageScript>();
    pause->onMap();
    ASSERT_TRUE(shown("World/Canvas/MapPage"));
    at("World/Canvas/MapPage/Body/Picture/Port")->getComponent<platform::Button>()->press();
    at("World/Canvas/MapPage/Body/Info/Locked/Unlock")->getComponent<platform::Button>()->press();
    EXPECT_TRUE(portRoot()->gameObject().activeSelf()) << "shown without a reload";
    frames(3);  // still paused: the streaming's first look and the radar's request both run
    EXPECT_GT(radarPointsAtPort(), 0) << "the radar shows the Port's points";
    bool portGround = false;
    for (const auto& cell : radar->land) {
        portGround = portGround || (!cell.locked && std::hypot(cell.centre.x - port.x, cell.centre.z - port.z) < 500.0f);
    }
    EXPECT_TRUE(portGround) << "the Port's ground is on the radar as open land";
    EXPECT_NE(std::find(events.names.begin(), events.names.end(), "load_island_Port"), events.names.end());

    at("World/Canvas/MapPage/Back")->getComponent<platform::Button>()->press();
    EXPECT_TRUE(shown("World/Canvas/PausePage"));
    EXPECT_FALSE(shown("World/Canvas/MapPage"));
}

}  // namespace
