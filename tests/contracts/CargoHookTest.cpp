// The cargo hook on a stand-in helicopter whose speed the test sets: the cargo is caught, rides
// on a line that gives a little, stays on through a steady climb, comes off on a hard jerk, and
// counts as delivered when it has been in the drop zone before it comes off.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "contracts/CargoHook.h"
#include "contracts/ContractsManagerScript.h"
#include "contracts/TransportContractScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "progress/PlayerModel.h"

namespace {

using namespace Aerolith::Contracts;
using platform::GameObject;
using platform::Vector3;
using FailReason = ContractsManagerScript::ContarctFailData::FailReason;

// Holds the stand-in at the velocity the test asks for, whatever the line pulls.
class Autopilot : public platform::Component {
public:
    Vector3 velocity{0.0f};
    // Runs at each physics step and overwrites the velocity, so gravity, the cargo's weight and
    // the pull of the line never slow the helicopter. A change of velocity by the test therefore
    // reaches the body as a jump within one step, which is what loads the line.
    void fixedUpdate() override {
        if (auto* body = getComponent<platform::Rigidbody>()) body->setVelocity(velocity);
    }
};

class CargoHookTest : public game_testing::GameTest {
protected:
    ContractsManagerScript* manager = nullptr;
    TransportContractScript* haul = nullptr;
    GameObject* holder = nullptr;
    GameObject* cargo = nullptr;
    Autopilot* pilot = nullptr;
    Cargo_Connection* hook = nullptr;

    // Leaves each test with the contract taken, the fee paid and the cargo firmly hooked under a
    // hovering helicopter. The cargo, 2 high, stands on the ground with its centre at y 1, and the
    // helicopter hangs above it at 6.5. The drop zone covers x from 53 to 67 and y from 0 to 12.
    void SetUp() override {
        GameTest::SetUp();
        // Set before the scene is built, so that its components find the job mode from their first
        // frame.
        GameManager::instance().gameMode = GameMode::Job;
        buildScene(R"([
          {"name": "Contracts", "components": [{"class": "ContractsManagerScript"}]},
          {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
           "components": [{"class": "BoxCollider", "fields": {"size": [1000, 1, 1000]}}]},
          {"name": "Haul", "active": false, "components": [{"class": "TransportContractScript", "fields": {
             "duration": 120, "cost": 100, "rewardInCoins": 2000, "rewardInStars": 4,
             "cargoObject": "Haul/Cargo", "finishPosition": "Haul/Drop"}}],
           "children": [
             {"name": "Cargo", "tag": "cargo", "layer": "Cargo", "position": [0, 1, 0],
              "components": [{"class": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"class": "Rigidbody", "fields": {"mass": 200}}]},
             {"name": "Drop", "tag": "DeliveryPoint", "layer": "Trigger", "position": [60, 0, 0],
              "components": [{"class": "BoxCollider", "fields": {"size": [14, 12, 14], "center": [0, 6, 0], "isTrigger": true}},
                             {"class": "CargoDeliveryPositionScript"}]}]},
          {"name": "Heli", "layer": "Player", "position": [0, 6.5, 0],
           "components": [{"class": "BoxCollider", "fields": {"size": [2, 1, 3]}},
                          {"class": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}}],
           "children": [{"name": "Holder", "layer": "Player", "active": false, "components": [
             {"class": "Hook_Parameters", "fields": {"breakForce": 6000, "BreakTorque": 6000}},
             {"class": "Cargo_Connection", "fields": {"_hookParameters": "Heli/Holder"}},
             {"class": "Discover_Cargo", "fields": {"_connection": "Heli/Holder"}}]}]}
        ])");
        frames(2);
        manager = ContractsManagerScript::instance.get();
        // Haul is inactive at this point and must be found all the same, hence the true.
        haul = platform::findObjectOfType<TransportContractScript>(true);
        // The holder is inactive as well, so it is reached through its parent rather than by a
        // search for its name.
        holder = &GameObject::find("Heli")->transform().find("Holder")->gameObject();
        // With its starting velocity of zero the pilot holds the helicopter still over the cargo
        // while it is being caught.
        pilot = GameObject::find("Heli")->addComponent<Autopilot>();
        ASSERT_TRUE(manager && haul && holder);
        // Starting a transport takes up the contract set here, so this has to come first.
        manager->currentTransportContract = haul;
        // A known balance: the fee of 100 leaves 900, the figure the tests count from.
        PlayerModel::setCoins(1000);
        ASSERT_TRUE(manager->tryStartContract(ContractType::Transport));
        cargo = haul->cargoObject.get();
        // The manager shows the flown helicopter's holder; this one is shown by hand.
        holder->setActive(true);
        hook = holder->getComponent<Cargo_Connection>();
        manager->discoverCargo->TakeCargo();
        seconds(3.0f);
        ASSERT_TRUE(manager->cargoHooked()) << "the cargo under the hook is caught and made firm";
    }

    // Turns seconds into frames of 0.02 s. The added 0.5 rounds to the nearest frame, since a
    // quotient such as 149.99999 for 3 s would otherwise be cut to 149.
    void seconds(float s) { frames(static_cast<int>(s / 0.02f + 0.5f)); }
};

TEST_F(CargoHookTest, ASteadyClimbLiftsTheCargoAndAHardJerkTearsItOff) {
    // 2 m/s for 4 s raises the helicopter 8 m. The cargo should come from y 1 to about 9, so the
    // check for more than 5 leaves room for the give of the line.
    pilot->velocity = {0, 2, 0};
    seconds(4.0f);
    pilot->velocity = {0, 0, 0};
    seconds(2.0f);
    EXPECT_TRUE(hook->fixedJoint) << "a steady climb holds";
    EXPECT_GT(cargo->transform().position().y, 5.0f) << "the cargo came up with the helicopter";
    EXPECT_TRUE(manager->contractIsGoing);

    // From rest to 30 m/s in one physics step, against a breakForce of 6000 and a cargo of mass
    // 200.
    pilot->velocity = {0, 30, 0};  // a yank no line holds
    seconds(1.0f);
    EXPECT_FALSE(hook->fixedJoint);
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_EQ(manager->failData.failReason, FailReason::CargoLost);
    EXPECT_EQ(PlayerModel::coins(), 900) << "the fee is kept, nothing is paid";
    const Vector3 back = cargo->transform().position();
    EXPECT_NEAR(back.x, 0.0f, 0.01f);
    EXPECT_NEAR(back.y, 1.0f, 0.05f) << "the cargo is back where it stood";
}

TEST_F(CargoHookTest, CargoThatWasInTheDropZoneCountsAsDeliveredWhereverItComesOff) {
    // About 4 m up puts the cargo's centre near y 5: clear of the ground, yet low enough to pass
    // through the 12 m high zone.
    pilot->velocity = {0, 2, 0};
    seconds(2.0f);
    // Over to the drop zone, gently, through it and out the far side.
    for (float v = 1.0f; v <= 8.0f; v += 1.0f) {
        // Speed is added 1 m/s at a time to spare the line. The eight stages cover 18 m, so full
        // speed is reached well before the zone begins at x 53.
        pilot->velocity = {v, 0, 0};
        seconds(0.5f);
    }
    while (GameObject::find("Heli")->transform().position().x < 85.0f) frames(1);
    pilot->velocity = {0, 0, 0};
    seconds(2.0f);
    // If the line had broken on the way, the release below would prove nothing about where the
    // cargo comes off.
    ASSERT_TRUE(hook->fixedJoint) << "the flight was gentle";
    // The helicopter is now at least 18 m past the zone's far edge, so the flag has to outlast
    // leaving it.
    EXPECT_TRUE(manager->isHelicopterInDeliverPoint);

    manager->discoverCargo->letGoCargo();
    seconds(0.5f);
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_EQ(manager->finishData.type, ContractType::Transport);
    // The reward never falls below half of the full 2000, however long the flight took.
    EXPECT_GE(manager->finishData.rewardInCoins, 1000);
    EXPECT_EQ(PlayerModel::coins(), 900 + manager->finishData.rewardInCoins);
}

TEST_F(CargoHookTest, CargoLetGoOutsideTheDropZoneIsLost) {
    pilot->velocity = {0, 2, 0};
    seconds(2.0f);
    pilot->velocity = {0, 0, 0};
    seconds(1.0f);
    // The same release as in the delivery test, but over the pick-up place, 53 m short of the
    // zone, so only the visit to the zone makes the difference.
    manager->discoverCargo->letGoCargo();
    seconds(0.5f);
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_EQ(manager->failData.failReason, FailReason::CargoLost);
    EXPECT_EQ(manager->failData.type, ContractType::Transport);
}

}  // namespace
