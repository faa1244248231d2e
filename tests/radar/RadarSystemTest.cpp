// The radar's tracked objects: when they are gathered again, how they follow their objects, the
// land it takes from the islands' terrain and the start's screen adjustment.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/EngineFixture.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "progress/Registry.h"
#include "radar/RadarSystem.h"
#include "platform/physics/Physics.h"
#include "world/ProceduralTerrain.h"

namespace {

using Aerolith::FreeModeRadarSystem;
using platform::GameObject;
using platform::Vector3;

// Each test starts from the same scene: a player, one home at x = 100 and a radar that has already
// run one frame, so its first gathering is over. Whatever a test adds afterwards is untracked
// until the radar gathers again, which is what the counts below measure.
class RadarSystemTest : public testing_support::EngineTest {
protected:
    GameObject* player = nullptr;
    FreeModeRadarSystem* radar = nullptr;

    void SetUp() override {
        // The registry and the game manager are shared by the whole process, so a refresh request
        // or mode left by another test would otherwise cause a gathering here.
        Registry::clearForTests();
        GameManager::instance().gameMode = GameMode::Free;
        GameManager::instance().isGameFinished = false;
        player = GameObject::create("Helicopter");
        player->setTag("Player");
        home({100.0f, 0.0f, 0.0f});
        GameObject* object = GameObject::create("Radar");
        radar = object->addComponent<FreeModeRadarSystem>();
        // The tags must be in place before the first frame, since that is when the radar gathers
        // by them. Their order fixes the indexes used below: homes are list 0, runways list 1.
        radar->ObjectTag = {"HomeRadarMarker", "RunwayMarker"};
        frames(1);
    }
    void TearDown() override { GameManager::instance().gameMode = GameMode::Job; }

    // The radar finds a home by its tag; the object's name plays no part.
    GameObject* home(const Vector3& at) {
        GameObject* h = GameObject::create("Home");
        h->setTag("HomeRadarMarker");
        h->transform().setPosition(at);
        return h;
    }
    // Before the first gathering there is no list at all, which counts as zero homes.
    size_t homes() const { return radar->markerObjectPositions.empty() ? 0 : radar->markerObjectPositions[0].size(); }
};

TEST_F(RadarSystemTest, RegistersItselfAndGathersEachTagAtStart) {
    EXPECT_EQ(FreeModeRadarSystem::instance.get(), radar);
    ASSERT_EQ(radar->markerObjectPositions.size(), 2u);
    EXPECT_EQ(homes(), 1u);
    // A tag without objects still keeps its empty list, so list indexes go on matching ObjectTag.
    EXPECT_TRUE(radar->markerObjectPositions[1].empty());
    EXPECT_TRUE(radar->playerExists());
}

TEST_F(RadarSystemTest, ARefreshRequestGathersNowAndOnceMoreTwoSecondsLater) {
    home({200.0f, 0.0f, 0.0f});
    frames(5);
    EXPECT_EQ(homes(), 1u) << "new objects wait for a refresh";
    Registry::setInt(Registry::doRadarRefresh, 1);
    frames(1);
    EXPECT_EQ(homes(), 2u);
    EXPECT_EQ(Registry::getInt(Registry::doRadarRefresh), 0);
    home({300.0f, 0.0f, 0.0f});
    run(1.5);
    EXPECT_EQ(homes(), 2u);
    // 1.5 s and 0.7 s make 2.2 s since the request, just past the two-second delay.
    run(0.7);
    EXPECT_EQ(homes(), 3u) << "the second look two seconds on";
    home({400.0f, 0.0f, 0.0f});
    run(5.0);
    EXPECT_EQ(homes(), 3u) << "no further refresh without a request";
}

TEST_F(RadarSystemTest, AGameModeChangeRefreshesAndRefreshWaitsTwoSeconds) {
    home({200.0f, 0.0f, 0.0f});
    GameManager::instance().gameMode = GameMode::Job;
    frames(1);
    EXPECT_EQ(homes(), 2u);
    EXPECT_EQ(radar->lastGameMode, GameMode::Job);
    // Longer than the two-second delay, so a later look left over from the mode change cannot pick
    // up the third home; only Refresh() can.
    run(2.5);
    home({300.0f, 0.0f, 0.0f});
    radar->Refresh();
    run(1.5);
    EXPECT_EQ(homes(), 2u);
    run(0.7);
    EXPECT_EQ(homes(), 3u);
}

TEST_F(RadarSystemTest, TrackedObjectsAreFollowedEveryFrame) {
    GameObject* found = GameObject::findWithTag("HomeRadarMarker");
    ASSERT_NE(found, nullptr);
    found->transform().setPosition({-50.0f, 3.0f, 70.0f});
    frames(1);
    ASSERT_EQ(homes(), 1u);
    // No refresh was requested, so the stored position was updated from the object already
    // tracked.
    EXPECT_EQ(radar->markerObjectPositions[0][0], Vector3(-50.0f, 3.0f, 70.0f));
}

TEST_F(RadarSystemTest, WithoutAPlayerNothingProjectsAndItIsFoundAgain) {
    // Without its tag the old helicopter cannot be found again as the player, whenever its
    // destruction takes effect.
    player->setTag("Untagged");
    platform::destroy(player);
    frames(1);
    EXPECT_FALSE(radar->playerExists());
    EXPECT_EQ(radar->ConvertToNavPosition({100.0f, 0.0f, 0.0f}), platform::Vector2(0.0f, 0.0f));
    EXPECT_FALSE(radar->checkDistance({0.0f, 0.0f, 0.0f}));
    GameObject* again = GameObject::create("Helicopter 2");
    again->setTag("Player");
    frames(1);
    EXPECT_TRUE(radar->playerExists());
}

// A height of 1080 gives a range of 1080 / 1200 * 1000 = 900, a side of 1080 * 0.25 = 270 and a
// scale of 1000 / 1080. At 800 the scale stays at 1 instead of rising to 1.25.
TEST_F(RadarSystemTest, TheStartAdjustsRangeSizeAndScaleToTheScreen) {
    struct Case {
        float height, size, scale, iconFactor;
    };
    const Case cases[] = {
        {1080.0f, 270.0f, 1.0f / 1.08f, 1.35f},
        {2000.0f, 500.0f, 0.5f, 2.5f},
        {800.0f, 200.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // applyScreen overwrites Distance and Scale, so every case needs a new radar with its
        // starting values set again.
        FreeModeRadarSystem fresh;
        fresh.Distance = 1200.0f;
        fresh.RelationalSize = 0.25f;
        fresh.ScaleIndicator = 0.5f;
        fresh.Scale = 1.0f;
        fresh.applyScreen(c.height);
        EXPECT_NEAR(fresh.Distance, c.height / 1200.0f * 1000.0f, 1e-3f);
        EXPECT_NEAR(fresh.Size, c.size, 1e-3f);
        EXPECT_NEAR(fresh.Scale, c.scale, 1e-5f);
        EXPECT_NEAR(fresh.NavIconScaleMultipier, c.iconFactor, 1e-5f);
    }
}

TEST_F(RadarSystemTest, TheLandIsTheTerrainAboveTheSea) {
    GameObject* island = GameObject::create("Terrain");
    island->transform().setPosition({1000.0f, 0.0f, -600.0f});
    // Kept inactive while the components are added and filled in, so they come alive at
    // setActive(true) with their final sizes.
    island->setActive(false);
    ProceduralTerrain* terrain = island->addComponent<ProceduralTerrain>();
    terrain->size = 1200.0f;
    terrain->islandRadius = 400.0f;
    platform::HeightfieldCollider* ground = island->addComponent<platform::HeightfieldCollider>();
    ground->resolution = 129;
    ground->size = {1200.0f, 0.0f, 1200.0f};
    island->setActive(true);
    frames(1);
    // The radar gathered in SetUp, before this terrain existed, so its land appears only after
    // another refresh.
    Registry::setInt(Registry::doRadarRefresh, 1);
    frames(1);
    ASSERT_FALSE(radar->land.empty());
    // The terrain extends from its position as a corner: 1000 + 1200 / 2 = 1600 and -600 + 1200 /
    // 2 = 0.
    const Vector3 centre{1600.0f, 0.0f, 0.0f};
    float nearest = 1e9f, farthest = 0.0f;
    for (const auto& cell : radar->land) {
        const float d = std::hypot(cell.centre.x - centre.x, cell.centre.z - centre.z);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_LT(nearest, 30.0f) << "the island's middle is land";
    // The 30 units of slack allow for cell centres that don't fall exactly on the middle or the
    // coast.
    EXPECT_LT(farthest, 400.0f + 30.0f) << "nothing past the coast";
    EXPECT_GT(farthest, 300.0f) << "the land reaches out to the coast";
}

}  // namespace
