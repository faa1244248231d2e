// The radar the world starts with for its game mode, and the level radar's own ways: markers from
// far off, all of them on the edge when beyond the square, at one size, and the random-checkpoint
// courses gathered again every two seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../game/GameFixture.h"
#include "../support/LogCapture.h"
#include "missions/Levels.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "progress/Registry.h"
#include "radar/RadarSystem.h"

namespace {

using Aerolith::AbstractRadarSystem;
using Aerolith::FreeModeRadarSystem;
using Aerolith::LevelModeRadarSystem;
using Aerolith::RadarIcon;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

class RadarLevelModeTest : public game_testing::GameTest {
protected:
    void TearDown() override {
        GameManager::instance().gameMode = GameMode::Job;
        GameManager::instance().currentLevel.reset();
        game_testing::GameTest::TearDown();
    }

    // The world's radar object as the world content has it.
    GameObject* worldRadar() {
        const auto objects = buildScene(R"([{"name": "Radar", "components": [{"class": "RadarLoaderScript", "fields": {
            "freeModeRadarPrefab": "World/Radar/FreeModeRadar",
            "levelModeRadarPrefab": "World/Radar/LevelModeRadar"}}]}])");
        return objects.front();
    }
    void run(double seconds) { frames(static_cast<int>(seconds / 0.02 + 0.5)); }
    template <class R>
    R* radarUnder(GameObject* loader) {
        for (platform::Transform* child : loader->transform().children()) {
            if (R* radar = child->gameObject().getComponent<R>()) return radar;
        }
        return nullptr;
    }
    GameObject* marker(const std::string& tag, const Vector3& at) {
        GameObject* m = GameObject::create(tag);
        m->setTag(tag);
        m->transform().setPosition(at);
        return m;
    }
};

// The world itself, as the scene loads it.
TEST_F(RadarLevelModeTest, TheWorldGetsTheRadarOfItsGameMode) {
    const auto world = platform::Resources::load<platform::Prefab>("World/World");
    ASSERT_NE(world, nullptr);
    struct Case {
        GameMode mode;
        bool level;
    };
    for (const Case c : {Case{GameMode::Try, false}, Case{GameMode::Free, false}, Case{GameMode::Job, false},
                         Case{GameMode::LowFuel, false}, Case{GameMode::Mission, true}, Case{GameMode::Training, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameManager::instance().gameMode = c.mode;
        FreeModeRadarSystem::instance.reset();
        ASSERT_NE(platform::instantiate(*world), nullptr);
        frames(1);
        std::vector<LevelModeRadarSystem*> level;
        std::vector<FreeModeRadarSystem*> free;
        platform::findObjectsOfType(level);
        platform::findObjectsOfType(free);
        EXPECT_EQ(level.size(), c.level ? 1u : 0u);
        EXPECT_EQ(free.size(), c.level ? 0u : 1u);
        // The one the rest of the world reaches: the contract points and the big map refresh it.
        EXPECT_EQ(FreeModeRadarSystem::instance.get(), free.empty() ? nullptr : free.front());
        leaveScene();
    }
}

TEST_F(RadarLevelModeTest, AWorldWithoutItsRadarTemplateFliesWithoutARadar) {
    testing_support::LogCapture log;
    GameManager::instance().gameMode = GameMode::Mission;
    const auto objects = buildScene(R"([{"name": "Radar", "components": [{"class": "RadarLoaderScript", "fields": {
        "freeModeRadarPrefab": "World/Radar/FreeModeRadar"}}]}])");
    frames(2);
    EXPECT_TRUE(objects.front()->transform().children().empty());
    EXPECT_TRUE(log.mentions("radar"));
}

// Seen from a helicopter at `from`, where each marker's icon goes: inside the square at its
// projected point, on the edge towards it, or nowhere.
TEST_F(RadarLevelModeTest, IconsOfTheLevelRadarAgainstTheOpenWorlds) {
    const Vector3 from{500.0f, 40.0f, -200.0f};
    GameObject* player = GameObject::create("Helicopter");
    player->setTag("Player");
    player->transform().setPosition(from);
    Registry::vehicleCurrentPosition = from;

    GameManager::instance().gameMode = GameMode::Mission;
    GameObject* levelLoader = worldRadar();
    GameManager::instance().gameMode = GameMode::Free;
    GameObject* freeLoader = worldRadar();
    frames(1);
    LevelModeRadarSystem* level = radarUnder<LevelModeRadarSystem>(levelLoader);
    FreeModeRadarSystem* free = radarUnder<FreeModeRadarSystem>(freeLoader);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(free, nullptr);

    enum class Where { Inside, Edge, Nowhere };
    struct Case {
        const char* what;
        std::string tag;
        Vector3 offset;
        Where level, free;
    };
    const Case cases[] = {
        {"a checkpoint close by", "Checkpoint", {60.0f, 0.0f, 45.0f}, Where::Inside, Where::Inside},
        {"a checkpoint far east", "Checkpoint", {4000.0f, 0.0f, 100.0f}, Where::Edge, Where::Nowhere},
        {"a runway far south", "RunwayMarker", {0.0f, 0.0f, -6000.0f}, Where::Edge, Where::Nowhere},
        {"a checkpoint just within reach", "Checkpoint", {0.0f, 0.0f, 9999.0f}, Where::Edge, Where::Nowhere},
        // Reach is measured in three dimensions: high above, it is out of reach.
        {"a checkpoint high above", "Checkpoint", {0.0f, 9000.0f, 5000.0f}, Where::Nowhere, Where::Nowhere},
        {"a checkpoint past reach", "Checkpoint", {-10001.0f, 0.0f, 0.0f}, Where::Nowhere, Where::Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 m = from + c.offset;
        for (const AbstractRadarSystem* radar : {static_cast<const AbstractRadarSystem*>(level),
                                                 static_cast<const AbstractRadarSystem*>(free)}) {
            const bool isLevel = radar == level;
            SCOPED_TRACE(isLevel ? "level radar" : "open world radar");
            const Where expected = isLevel ? c.level : c.free;
            RadarIcon icon;
            const bool drawn = isLevel ? level->placeIcon(c.tag, m, icon) : free->placeIcon(c.tag, m, icon);
            ASSERT_EQ(drawn, expected != Where::Nowhere);
            if (!drawn) continue;
            const float half = radar->Size * 0.5f;
            const Vector2 centre = radar->inposition + Vector2{half, half};
            if (expected == Where::Inside) {
                EXPECT_NEAR(icon.centre.x, centre.x + c.offset.x / radar->Scale, 1e-3f);
                EXPECT_NEAR(icon.centre.y, centre.y - c.offset.z / radar->Scale, 1e-3f);
            } else {
                // At the rim, on the side the marker lies: the range circle, or the square's edge
                // where the range reaches past it.
                const Vector2 d = icon.centre - centre;
                EXPECT_GE(glm::length(d), std::min(half, radar->Distance / radar->Scale) - 1e-3f);
                EXPECT_GT(d.x * c.offset.x - d.y * c.offset.z, 0.0f);
                EXPECT_NEAR(d.x * c.offset.z + d.y * c.offset.x, 0.0f, 1e-2f * glm::length(d) * glm::length(c.offset))
                    << "in the marker's direction";
            }
            if (isLevel) {
                EXPECT_FLOAT_EQ(icon.side, radar->NavIconScaleMultipier * 32.0f) << "one size for all";
            }
        }
    }

    // The checkpoints are tracked under their own tag and drawn with their own picture.
    marker("Checkpoint", from + Vector3{60.0f, 0.0f, 45.0f});
    Registry::setInt(Registry::doRadarRefresh, 1);
    frames(1);
    const auto tag = std::find(level->ObjectTag.begin(), level->ObjectTag.end(), "Checkpoint");
    ASSERT_NE(tag, level->ObjectTag.end());
    const size_t i = static_cast<size_t>(tag - level->ObjectTag.begin());
    ASSERT_LT(i, level->markerObjectPositions.size());
    ASSERT_EQ(level->markerObjectPositions[i].size(), 1u);
    ASSERT_LT(i, level->Navtexture.size());
    EXPECT_EQ(level->Navtexture[i], platform::Resources::load<platform::Sprite>("UI/Sprites/RadarCheckpoint"));
}

// A random-checkpoint course makes each next checkpoint when the last is passed, and nobody asks
// the radar to look again for it: the level radar looks every two seconds by itself there.
TEST_F(RadarLevelModeTest, RandomCheckpointCoursesAreGatheredEveryTwoSeconds) {
    struct Case {
        int32_t levelIndex;  // of the missions' catalog
        bool repeats;
    };
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.levelIndex);
        testing_support::LogCapture log;
        GameManager::instance().gameMode = GameMode::Mission;
        GameManager::instance().currentLevel = Levels::instance().getByIndex(c.levelIndex);
        ASSERT_NE(GameManager::instance().currentLevel, nullptr);
        ASSERT_EQ(GameManager::instance().currentLevel->gameType == Level::GameType::RandomCheckPoints, c.repeats);
        GameObject* player = GameObject::create("Helicopter");
        player->setTag("Player");
        LevelModeRadarSystem* radar = radarUnder<LevelModeRadarSystem>(worldRadar());
        frames(1);
        ASSERT_NE(radar, nullptr);
        const size_t checkpoints = static_cast<size_t>(
            std::find(radar->ObjectTag.begin(), radar->ObjectTag.end(), "Checkpoint") - radar->ObjectTag.begin());
        const auto tracked = [&] { return radar->markerObjectPositions.at(checkpoints).size(); };
        EXPECT_EQ(std::count(log.infos.begin(), log.infos.end(), "start"), c.repeats ? 1 : 0);

        marker("Checkpoint", {100.0f, 20.0f, 100.0f});
        run(1.9);
        EXPECT_EQ(tracked(), 0u);
        run(0.2);
        EXPECT_EQ(tracked(), c.repeats ? 1u : 0u);
        marker("Checkpoint", {300.0f, 20.0f, 100.0f});
        run(2.0);
        EXPECT_EQ(tracked(), c.repeats ? 2u : 0u);
        leaveScene();
    }
}

}  // namespace
