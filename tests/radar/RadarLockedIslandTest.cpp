// A locked island is never a blank on the radar: its ground, read from the island's own prefab,
// is drawn as locked land until the island is bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../game/GameFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "radar/RadarSystem.h"

namespace {

using Aerolith::FreeModeRadarSystem;

class RadarLockedIslandTest : public game_testing::GameTest {};

TEST_F(RadarLockedIslandTest, ALockedIslandsGroundIsLockedLandAndAnOpenOnesIsNot) {
    // Port is locked in a new game; the City is open and its terrain is not loaded here.
    const auto roots = buildScene(R"([
        {"name": "Helicopter", "tag": "Player"},
        {"name": "Port", "position": [3500, 0, 2000], "components": [
            {"class": "IslandLoaderScript", "fields": {"island": "Port"}},
            {"class": "ObjectLoader", "fields": {"prefabName": "Port", "objectRadius": 500}}]},
        {"name": "City", "position": [0, 0, 0], "components": [
            {"class": "IslandLoaderScript", "fields": {"island": "City"}},
            {"class": "ObjectLoader", "fields": {"prefabName": "City", "objectRadius": 900}}]}
    ])");
    ASSERT_EQ(roots.size(), 3u);
    roots[1]->setActive(false);  // as the game manager leaves a locked island's scenery
    platform::GameObject* holder = platform::GameObject::create("Radar");
    FreeModeRadarSystem* radar = holder->addComponent<FreeModeRadarSystem>();
    frames(1);
    radar->refreshMarkerObjects();

    const auto locked = std::count_if(radar->land.begin(), radar->land.end(), [](const auto& c) { return c.locked; });
    ASSERT_GT(locked, 50) << "the Port's ground is on the radar";
    for (const auto& cell : radar->land) {
        if (!cell.locked) continue;
        EXPECT_LT(std::hypot(cell.centre.x - 3500.0f, cell.centre.z - 2000.0f), 1500.0f) << "locked land lies at the Port";
    }
    // The prefab, the island's whole content tree, was read for its ground alone and is not kept;
    // later refreshes draw the same land without reading it again.
    EXPECT_FALSE(engine->resources().isCached("Islands/Port"));
    const auto first = radar->land;
    radar->refreshMarkerObjects();
    EXPECT_FALSE(engine->resources().isCached("Islands/Port"));
    ASSERT_EQ(radar->land.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(radar->land[i].centre, first[i].centre);
        EXPECT_EQ(radar->land[i].locked, first[i].locked);
    }
}

}  // namespace
