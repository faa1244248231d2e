// A contract point with a three-gate course and a cargo transport, flown by a stand-in for the
// helicopter (a body on the "Player" layer moved from gate to gate) in a small scene. Pages are
// not part of it: the manager's results are read from its records and the player's balances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "common/TimerUtil.h"
#include "support/LogCapture.h"
#include "contracts/CargoHook.h"
#include "contracts/CheckpointContractScript.h"
#include "contracts/ContractsManagerScript.h"
#include "contracts/TransportContractScript.h"
#include "contracts/WorldPoints.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"
#include "progress/IslandData.h"
#include "progress/PlayerModel.h"

namespace {

using namespace Aerolith::Contracts;
using platform::GameObject;
using platform::Vector3;
using FailReason = ContractsManagerScript::ContarctFailData::FailReason;

std::string gate(int i, float z) {
    return R"({"name": "Gate )" + std::to_string(i) + R"(", "tag": "Checkpoint", "layer": "Trigger", "position": [0, 20, )" +
           std::to_string(z) + R"(], "components": [{"class": "BoxCollider", "fields": {"size": [10, 10, 3], "isTrigger": true}},
            {"class": "Aerolith.Contracts.CheckpointScript"}]})";
}

// A transport to `final`, its cargo at `cargoX` on the ground and its drop zone at x = 80.
std::string transport(const std::string& name, const std::string& final, float cargoX) {
    return R"({"name": ")" + name + R"(", "active": false, "components": [{"class": "TransportContractScript", "fields": {
        "duration": 120, "cost": 100, "rewardInCoins": 2000, "rewardInStars": 4, "homeIsland": "City",
        "finalIsland": ")" + final + R"(", "cargoObject": "Point/)" + name + R"(/Cargo", "finishPosition": "Point/)" + name + R"(/Drop"}}],
      "children": [
        {"name": "Cargo", "tag": "cargo", "layer": "Cargo", "position": [)" + std::to_string(cargoX) + R"(, 1, 0],
         "components": [{"class": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"class": "Rigidbody", "fields": {"mass": 200}}]},
        {"name": "Drop", "tag": "DeliveryPoint", "layer": "Trigger", "position": [80, 0, 0],
         "components": [{"class": "BoxCollider", "fields": {"size": [14, 10, 14], "center": [0, 5, 0], "isTrigger": true}},
                        {"class": "CargoDeliveryPositionScript"}]}]})";
}

class ContractsTest : public game_testing::GameTest {
protected:
    ContractsManagerScript* manager = nullptr;
    GetContractPositionScript* point = nullptr;
    CheckpointContractScript* course = nullptr;
    GameObject* pilot = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        GameManager::instance().gameMode = GameMode::Job;
    }

    void build(const std::string& transports) {
        buildScene(R"([
          {"name": "Contracts", "components": [{"class": "ContractsManagerScript"}]},
          {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
           "components": [{"class": "BoxCollider", "fields": {"size": [1000, 1, 1000]}}]},
          {"name": "Point", "tag": "ContractPoint", "layer": "Trigger",
           "components": [{"class": "BoxCollider", "fields": {"size": [10, 10, 10], "isTrigger": true}},
                          {"class": "GetContractPositionScript", "fields": {"island": "City"}}],
           "children": [
             {"name": "Course", "active": false, "components": [{"class": "CheckpointContractScript", "fields": {
               "duration": 100, "cost": 300, "rewardInCoins": 1000, "rewardInStars": 3, "homeIsland": "City", "finalIsland": "City"}}],
              "children": [)" + gate(1, 50) + "," + gate(2, 100) + "," + gate(3, 150) + R"(]},
             )" + transports + R"(]},
          {"name": "Pilot", "layer": "Player", "position": [0, 30, -200],
           "components": [{"class": "BoxCollider", "fields": {"size": [2, 2, 2]}},
                          {"class": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}}]}
        ])");
        frames(2);
        manager = ContractsManagerScript::instance.get();
        point = platform::findObjectOfType<GetContractPositionScript>(true);
        course = platform::findObjectOfType<CheckpointContractScript>(true);
        pilot = GameObject::find("Pilot");
        ASSERT_TRUE(manager && point && course && pilot);
    }

    // Puts the stand-in there and lets the physics see it.
    void flyTo(const Vector3& at, int steps = 3) {
        pilot->transform().setPosition(at);
        if (auto* body = pilot->getComponent<platform::Rigidbody>()) body->setVelocity(Vector3(0.0f));
        frames(steps);
    }
    void visitPoint() {
        flyTo({0, 2, 0});
        flyTo({0, 30, -200});
    }
    std::string counter() const {
        int total = 0, passed = 0;
        manager->getCheckpointsCounts(total, passed);
        return std::to_string(passed) + "/" + std::to_string(total);
    }
    int gatesShown() const {
        int shown = 0;
        for (const auto& g : course->checkpoints) shown += g && g->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }
};

TEST_F(ContractsTest, TheFeeIsChargedOnlyWhenItCanBePaid) {
    build(transport("Haul", "City", 30));
    visitPoint();
    ASSERT_EQ(manager->currentContractPosition.get(), point) << "the point announced itself";
    ASSERT_NE(manager->getNewContractByType(ContractType::Checkpoints), nullptr);

    PlayerModel::setCoins(299);
    EXPECT_FALSE(manager->tryStartContract(ContractType::Checkpoints));
    EXPECT_EQ(PlayerModel::coins(), 299);
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_FALSE(course->gameObject().activeSelf());

    PlayerModel::setCoins(300);
    EXPECT_TRUE(manager->tryStartContract(ContractType::Checkpoints));
    EXPECT_EQ(PlayerModel::coins(), 0) << "exactly the fee leaves nothing";
    EXPECT_TRUE(course->gameObject().activeSelf());
    EXPECT_EQ(counter(), "0/3");
    EXPECT_FALSE(manager->tryStartContract(ContractType::Checkpoints)) << "one contract at a time";
}

TEST_F(ContractsTest, GatesCountOnceInAnyOrderAndTheRewardFollowsTheTime) {
    build(transport("Haul", "City", 30));
    visitPoint();
    manager->getNewContractByType(ContractType::Checkpoints);
    PlayerModel::setCoins(1000);
    PlayerModel::setStars(10);
    ASSERT_TRUE(manager->tryStartContract(ContractType::Checkpoints));

    // Something that is not the helicopter flies through a gate: nothing counts.
    GameObject* drone = GameObject::create("Drone");
    drone->setLayer(platform::Layers::nameToLayer("Cargo"));
    drone->addComponent<platform::BoxCollider>();
    drone->addComponent<platform::Rigidbody>()->setUseGravity(false);
    drone->transform().setPosition({0, 20, 150});
    frames(3);
    EXPECT_EQ(counter(), "0/3");

    flyTo({0, 20, 150});
    EXPECT_EQ(counter(), "1/3");
    EXPECT_EQ(gatesShown(), 2) << "a passed gate is gone";
    flyTo({0, 30, -200});
    flyTo({0, 20, 150});
    EXPECT_EQ(counter(), "1/3") << "a passed gate does not count again";
    flyTo({0, 20, 100});
    EXPECT_EQ(counter(), "2/3");

    course->timer = 80.0f;  // 20 s of the 100 used
    flyTo({0, 20, 50});
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(manager->finishData.rewardInCoins, 800);
    EXPECT_EQ(manager->finishData.rewardInStars, 2);
    EXPECT_EQ(manager->finishData.rewardMaxInCoins, 1000);
    EXPECT_EQ(PlayerModel::coins(), 1000 - 300 + 800);
    EXPECT_EQ(PlayerModel::stars(), 12);
    EXPECT_FALSE(course->gameObject().activeSelf());
    EXPECT_EQ(gatesShown(), 3) << "the whole course is back for the next run";

    // Taken again, it starts from nothing.
    visitPoint();
    manager->getNewContractByType(ContractType::Checkpoints);
    ASSERT_TRUE(manager->tryStartContract(ContractType::Checkpoints));
    EXPECT_EQ(counter(), "0/3");
    EXPECT_EQ(gatesShown(), 3);
}

TEST_F(ContractsTest, ARunOutOfTimeFailsAndTheNextPointOffersAgain) {
    build(transport("Haul", "City", 30));
    visitPoint();
    manager->getNewContractByType(ContractType::Checkpoints);
    PlayerModel::setCoins(1000);
    ASSERT_TRUE(manager->tryStartContract(ContractType::Checkpoints));
    flyTo({0, 20, 50});
    ASSERT_EQ(counter(), "1/3");

    // Entering the point while the contract runs announces nothing.
    manager->currentContractPosition.reset();
    flyTo({0, 2, 0});
    EXPECT_EQ(manager->currentContractPosition.get(), nullptr);
    flyTo({0, 30, -200});

    course->duration = 0.5f;
    course->timer = 0.2f;
    frames(30);
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_EQ(manager->failData.failReason, FailReason::TimeFinished);
    EXPECT_EQ(manager->failData.rewardMaxInCoins, 1000);
    EXPECT_EQ(PlayerModel::coins(), 700) << "the fee is kept, nothing is paid";
    EXPECT_EQ(gatesShown(), 3) << "a course that timed out shows all its gates next time";

    flyTo({0, 2, 0});
    EXPECT_EQ(manager->currentContractPosition.get(), point);
}

TEST_F(ContractsTest, ATimeSpentOnAStoppedClockDoesNotCount) {
    build(transport("Haul", "City", 30));
    visitPoint();
    manager->getNewContractByType(ContractType::Checkpoints);
    PlayerModel::setCoins(1000);
    ASSERT_TRUE(manager->tryStartContract(ContractType::Checkpoints));
    EXPECT_NEAR(course->getSpentTime(), 0.0f, 0.03f);
    frames(50);  // 1 s
    const float before = course->getSpentTime();
    EXPECT_NEAR(before, 1.0f, 0.05f);
    TimerUtil::pause();
    frames(500);
    EXPECT_FLOAT_EQ(course->getSpentTime(), before);
    TimerUtil::release();
}

TEST_F(ContractsTest, OnlyTransportsThatCanEndAreOffered) {
    build(transport("Local", "City", 30) + "," + transport("ToForest", "Forest", 40));
    visitPoint();
    // The Forest is locked: the one eligible contract is always the offer.
    for (int i = 0; i < 20; ++i) {
        BaseContractScript* offer = manager->getNewContractByType(ContractType::Transport);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->gameObject().name(), "Local");
    }
    GameplayData::instance().getIslandData(Islands::Forest)->setIsUnlocked(true);
    bool forest = false;
    for (int i = 0; i < 50 && !forest; ++i)
        forest = manager->getNewContractByType(ContractType::Transport)->gameObject().name() == "ToForest";
    EXPECT_TRUE(forest) << "once the island is open the contract can be drawn";
}

TEST_F(ContractsTest, APointWithoutContractsOffersNothingAndCannotBeTaken) {
    buildScene(R"([
      {"name": "Contracts", "components": [{"class": "ContractsManagerScript"}]},
      {"name": "Empty", "tag": "ContractPoint", "layer": "Trigger",
       "components": [{"class": "BoxCollider", "fields": {"size": [10, 10, 10], "isTrigger": true}},
                      {"class": "GetContractPositionScript", "fields": {"island": "City"}}]}])");
    testing_support::LogCapture log;
    frames(2);
    EXPECT_TRUE(log.mentions("contract point \"Empty\" holds no checkpoint or no transport contract"));
    manager = ContractsManagerScript::instance.get();
    manager->onEnterGetContractPosition(*platform::findObjectOfType<GetContractPositionScript>());
    EXPECT_EQ(manager->getNewContractByType(ContractType::Checkpoints), nullptr);
    EXPECT_EQ(manager->getNewContractByType(ContractType::Transport), nullptr);
    PlayerModel::setCoins(1000);
    EXPECT_FALSE(manager->tryStartContract(ContractType::Transport));
    EXPECT_EQ(PlayerModel::coins(), 1000);
}

}  // namespace
