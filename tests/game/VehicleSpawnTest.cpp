// Creating the player's helicopter when the world starts: which start point, and where without one.
#include "helicopter/SelectedVehicleLoaderScript.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "common/TimerUtil.h"
#include "platform/core/Time.h"
#include "progress/PlayerModel.h"

namespace {

using game_testing::GameTest;
using platform::GameObject;
using platform::Vector3;

class VehicleSpawnTest : public GameTest {};

TEST_F(VehicleSpawnTest, StartPointIsTheRecordedMarkerElseTheFirstShownOne) {
    // Two islands; Forest's root is hidden as a locked island's is.
    const std::string scene = R"([
        {"name": "Loader", "components": [{"class": "SelectedVehicleLoaderScript"}]},
        {"name": "City", "children": [
            {"name": "C0", "components": [{"class": "HelicopterLoadPosition", "fields": {"island": "City", "index": 0}}]},
            {"name": "C2", "components": [{"class": "HelicopterLoadPosition", "fields": {"island": "City", "index": 2}}]}]},
        {"name": "Forest", "active": false, "children": [
            {"name": "F0", "components": [{"class": "HelicopterLoadPosition", "fields": {"island": "Forest", "index": 0}}]}]}
    ])";
    struct Case {
        std::pair<Islands, int> recorded;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{Islands::City, 2}, "C2"},
        {{Islands::Port, 2}, "C0"},    // no such marker
        {{Islands::City, 1}, "C0"},    // the island matches, the index does not
        {{Islands::Forest, 0}, "C0"},  // nothing to land on over a hidden island
    };
    const auto roots = buildScene(scene);
    const auto* loader = roots.front()->getComponent<SelectedVehicleLoaderScript>();
    for (const Case& c : cases) {
        PlayerModel::instance().setLoadPosition(c.recorded);
        const platform::Transform* start = loader->getStartPosition();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->gameObject().name(), c.expected)
            << platform::enumName(c.recorded.first) << " " << c.recorded.second;
    }
}

TEST_F(VehicleSpawnTest, WithoutStartPointsTheFlightResumesAboveTheSavedPosition) {
    PlayerModel::instance().savePosition({120.0f, 30.0f, -40.0f}, platform::math::euler(0.0f, 90.0f, 0.0f), "Home");
    buildScene(R"([{"name": "Loader", "components": [{"class": "SelectedVehicleLoaderScript"}]}])");
    EXPECT_EQ(GameManager::instance().currentVehicleTransform.get(), nullptr) << "created on the second frame";

    frames(1);

    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->gameObject().name(), "Devezorad");
    // One unit above the stored point from the saved position itself, one more from the spawn.
    EXPECT_NEAR(vehicle->position().y, 32.0f, 0.05f);
    EXPECT_NEAR(vehicle->position().x, 120.0f, 0.05f);
    EXPECT_NEAR(vehicle->eulerAngles().y, 90.0f, 0.01f);
    EXPECT_FALSE(TimerUtil::paused()) << "the clock runs again once the helicopter exists";
}

}  // namespace
