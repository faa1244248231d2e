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

// Only the height of z changes between gates: each box is 10 wide, 10 high and 3 deep around (0,
// 20, z). gate(2, 100) gives "Gate 2", which spans y 15 to 25 and z 98.5 to 101.5, so a body
// parked at y = 30 is clear of it.
std::string gate(int i, float z) {
    return R"({"name": "Gate )" + std::to_string(i) + R"(", "tag": "Checkpoint", "layer": "Trigger", "position": [0, 20, )" +
           std::to_string(z) + R"(], "components": [{"class": "BoxCollider", "fields": {"size": [10, 10, 3], "isTrigger": true}},
            {"class": "Aerolith.Contracts.CheckpointScript"}]})";
}

// A transport to `final`, its cargo at `cargoX` on the ground and its drop zone at x = 80.
std::string transport(const std::string& name, const std::string& final, float cargoX) {
    // The cargo and drop zone are named by full path from the root, so this text only resolves
    // under an object called "Point", and two transports in one scene need different names. The
    // object starts inactive, like the course, and its home is the City whatever `final` says.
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

// Fixture for the scene tests. A test calls build first, then moves the pilot and reads results
// through the pointers below. Tests that need no contract point of this shape skip build and leave
// the pointers null or set them themselves.
class ContractsTest : public game_testing::GameTest {
protected:
    // These four pointers are filled by build and do not own what they point to; the scene does.
    ContractsManagerScript* manager = nullptr;
    GetContractPositionScript* point = nullptr;
    CheckpointContractScript* course = nullptr;
    GameObject* pilot = nullptr;

    // The base set-up has to come first; the job mode is then in place before a test builds its
    // scene.
    void SetUp() override {
        GameTest::SetUp();
        GameManager::instance().gameMode = GameMode::Job;
    }

    // `transports` is pasted into the point's child list straight after a comma, so it must hold
    // at least one object, and several must be joined by commas. An empty string would leave a
    // trailing comma in the JSON. The course costs 300, lasts 100 s and pays at most 1000 coins
    // and 3 stars; the tests' sums rest on these numbers.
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
        // The scripts get two frames to start before anything is looked up, since the manager's
        // instance and the point's contracts are set up by the scripts themselves.
        frames(2);
        manager = ContractsManagerScript::instance.get();
        // The `true` includes inactive objects. The course needs it on the next line, because it
        // stays inactive until its contract is taken.
        point = platform::findObjectOfType<GetContractPositionScript>(true);
        course = platform::findObjectOfType<CheckpointContractScript>(true);
        pilot = GameObject::find("Pilot");
        // An ASSERT returns from the function it stands in, which is why build has to be void.
        ASSERT_TRUE(manager && point && course && pilot);
    }

    // Puts the stand-in there and lets the physics see it.
    void flyTo(const Vector3& at, int steps = 3) {
        // The body is placed, not flown, so it touches nothing between the old and the new
        // position. A test can therefore pick the gates in whatever order it likes.
        pilot->transform().setPosition(at);
        // Any speed left from a contact would carry the body out of the trigger during the frames
        // that follow. Gravity is off for the pilot, so with no velocity it stays where it was
        // put.
        if (auto* body = pilot->getComponent<platform::Rigidbody>()) body->setVelocity(Vector3(0.0f));
        frames(steps);
    }
    // Goes into the point's box, which reaches 5 units each way from the origin, and out again to
    // the parking place. Leaving matters: the next visit is then a fresh entry. The manager still
    // remembers the point after the pilot has left.
    void visitPoint() {
        flyTo({0, 2, 0});
        flyTo({0, 30, -200});
    }
    // The manager fills the total first and the passed count second, while the text reads
    // passed/total: one gate of three gives "1/3".
    std::string counter() const {
        int total = 0, passed = 0;
        manager->getCheckpointsCounts(total, passed);
        return std::to_string(passed) + "/" + std::to_string(total);
    }
    // Looks at each gate's own active flag, not at whether its parents are active, so the gates
    // can still be counted after the course object itself has been switched off. Empty entries in
    // the list are skipped.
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

    // One coin short of the fee of 300. A refusal must leave everything as it was: the coins, the
    // running flag and the inactive course.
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
    // The drone hangs in the third gate without gravity, so it is still inside when the frames
    // have run. It has a collider and a body like the pilot's, but sits on another layer.
    drone->setLayer(platform::Layers::nameToLayer("Cargo"));
    drone->addComponent<platform::BoxCollider>();
    drone->addComponent<platform::Rigidbody>()->setUseGravity(false);
    drone->transform().setPosition({0, 20, 150});
    frames(3);
    EXPECT_EQ(counter(), "0/3");

    // The third gate comes first, then the second and the first, so the count cannot depend on the
    // order of the list.
    flyTo({0, 20, 150});
    EXPECT_EQ(counter(), "1/3");
    EXPECT_EQ(gatesShown(), 2) << "a passed gate is gone";
    // Moves out before going back in, so that a gate still active would see a second entry.
    flyTo({0, 30, -200});
    flyTo({0, 20, 150});
    EXPECT_EQ(counter(), "1/3") << "a passed gate does not count again";
    flyTo({0, 20, 100});
    EXPECT_EQ(counter(), "2/3");

    // The timer holds the time left. With 80 of 100 s left, four fifths of the reward is due: 800
    // of 1000 coins, and 2.4 of 3 stars, which becomes 2. The few frames flown next take only
    // hundredths of a second off.
    course->timer = 80.0f;  // 20 s of the 100 used
    flyTo({0, 20, 50});
    EXPECT_FALSE(manager->contractIsGoing);
    // The counts can still be read after the contract has ended.
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(manager->finishData.rewardInCoins, 800);
    EXPECT_EQ(manager->finishData.rewardInStars, 2);
    EXPECT_EQ(manager->finishData.rewardMaxInCoins, 1000);
    // The fee is not given back on success: 1000 less 300 is 700, and the reward of 800 makes
    // 1500.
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
    // One gate is passed on purpose, so that finding all three shown after the failure proves that
    // the course was restored.
    flyTo({0, 20, 50});
    ASSERT_EQ(counter(), "1/3");

    // Entering the point while the contract runs announces nothing.
    manager->currentContractPosition.reset();
    // The earlier visit had recorded this point, so the record was cleared just before. It stays
    // null only if this entry is ignored while the contract runs.
    flyTo({0, 2, 0});
    EXPECT_EQ(manager->currentContractPosition.get(), nullptr);
    flyTo({0, 30, -200});

    // Shortens the wait: at 0.02 s a frame, 0.2 s is gone after about ten frames, and the thirty
    // below leave room to spare.
    course->duration = 0.5f;
    course->timer = 0.2f;
    frames(30);
    EXPECT_FALSE(manager->contractIsGoing);
    EXPECT_EQ(manager->failData.failReason, FailReason::TimeFinished);
    EXPECT_EQ(manager->failData.rewardMaxInCoins, 1000);
    EXPECT_EQ(PlayerModel::coins(), 700) << "the fee is kept, nothing is paid";
    EXPECT_EQ(gatesShown(), 3) << "a course that timed out shows all its gates next time";

    // The pilot left the point before the time ran out, so this is a new entry, and with no
    // contract running it is recorded again.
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
    // The 500 frames that follow would add 10 s if the paused clock still counted. The release at
    // the end undoes this pause, so it is not left standing after the test.
    TimerUtil::pause();
    frames(500);
    EXPECT_FLOAT_EQ(course->getSpentTime(), before);
    TimerUtil::release();
}

TEST_F(ContractsTest, OnlyTransportsThatCanEndAreOffered) {
    // Both transports start at the City. One also ends there, the other ends in the Forest, so
    // only the second depends on that island being unlocked.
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
    // The offer is drawn at random, so one draw proves nothing. With two contracts drawn evenly,
    // missing one fifty times running has a chance of 1 in 2 to the 50th. The loop stops at the
    // first hit.
    for (int i = 0; i < 50 && !forest; ++i)
        forest = manager->getNewContractByType(ContractType::Transport)->gameObject().name() == "ToForest";
    EXPECT_TRUE(forest) << "once the island is open the contract can be drawn";
}

// A point made without contracts (content cannot describe one: see below) offers nothing and
// charges nothing.
TEST_F(ContractsTest, APointWithoutContractsOffersNothingAndCannotBeTaken) {
    buildScene(R"([{"name": "Contracts", "components": [{"class": "ContractsManagerScript"}]}])");
    GameObject* empty = GameObject::create("Empty");
    // Adding the component in code goes round the checks made when content is parsed, which would
    // refuse such a point.
    auto* bare = empty->addComponent<GetContractPositionScript>();
    // The capture has to exist before the frames run, because the point reports its missing
    // contracts during them.
    testing_support::LogCapture log;
    frames(2);
    EXPECT_TRUE(log.mentions("contract point \"Empty\" holds no checkpoint or no transport contract"));
    manager = ContractsManagerScript::instance.get();
    // The bare point has no collider to fly into, so the entry is reported to the manager
    // directly.
    manager->onEnterGetContractPosition(*bare);
    EXPECT_EQ(manager->getNewContractByType(ContractType::Checkpoints), nullptr);
    EXPECT_EQ(manager->getNewContractByType(ContractType::Transport), nullptr);
    PlayerModel::setCoins(1000);
    EXPECT_FALSE(manager->tryStartContract(ContractType::Transport));
    EXPECT_EQ(PlayerModel::coins(), 1000);
}

TEST_F(ContractsTest, BrokenJobsAreErrorsNamingTheFileAndThePath) {
    const std::string course = R"({"name": "Course", "active": false, "components": [{"class": "CheckpointContractScript",
        "fields": {"duration": 60}}], "children": [)" + gate(1, 50) + "]}";
    const std::string haul = transport("Haul", "City", 30);
    // One row for each broken job. The pointer counts from zero through the text built in the
    // loop: "/objects/0/children/1/components/0" is the first component of the point's second
    // child, which is the transport when a course comes before it.
    struct Case {
        const char* what;
        std::string point;        // the children of the contract point
        const char* pointer;      // where the error points
        const char* message;
    };
    std::string noBody = haul;
    // Cuts the body out of a valid transport, so nothing else differs from a job that passes. If
    // the helper's text changes and the pattern is no longer found, replace throws instead of
    // leaving the job whole; the edits below work the same way.
    noBody.replace(noBody.find(R"(, {"class": "Rigidbody", "fields": {"mass": 200}})"),
                   std::string(R"(, {"class": "Rigidbody", "fields": {"mass": 200}})").size(), "");
    std::string untagged = haul;
    untagged.replace(untagged.find(R"("tag": "cargo", )"), std::string(R"("tag": "cargo", )").size(), "");
    std::string timeless = course;
    timeless.replace(timeless.find(R"("duration": 60)"), std::string(R"("duration": 60)").size(), R"("duration": 0)");
    const std::vector<Case> cases = {
        {"no contracts", "", "/objects/0/components/1", "offers no checkpoint contract"},
        {"only a transport to elsewhere", course + "," + transport("Away", "Port", 30), "/objects/0/components/1",
         "no transport contract that ends on its own island"},
        {"a course without gates", R"({"name": "Bare", "components": [{"class": "CheckpointContractScript"}]},)" + haul,
         "/objects/0/children/0/components/0", "checkpoint contract \"Bare\" has no gates"},
        {"cargo without a body", course + "," + noBody, "/objects/0/children/1/components/0/fields/cargoObject",
         "cargo \"Cargo\" of transport contract \"Haul\" has no Rigidbody"},
        {"cargo not tagged", course + "," + untagged, "/objects/0/children/1/components/0/fields/cargoObject",
         "is not tagged \"cargo\""},
        {"no time", timeless + "," + haul, "/objects/0/children/0/components/0/fields/duration", "has no time to be flown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The point script stands second, after the collider, which is why errors about the point
        // itself end in "/components/1".
        const std::string text = R"({"scene": "Test", "objects": [{"name": "Point", "components": [
            {"class": "BoxCollider", "fields": {"isTrigger": true}}, {"class": "GetContractPositionScript"}],
            "children": [)" + c.point + "]}]}";
        try {
            // These faults must already show while the text is parsed; no object is built here.
            platform::parseContentText(text, "bad jobs.json", "Test");
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const platform::ContentError& e) {
            EXPECT_EQ(e.file(), "bad jobs.json");
            EXPECT_EQ(e.jsonPath(), c.pointer);
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
        }
    }
    // A gate list that names nothing: the loader's own error, with the field's path.
    const std::string text = R"({"scene": "Test", "objects": [{"name": "Point", "components": [
        {"class": "GetContractPositionScript"}], "children": [
        {"name": "Course", "components": [{"class": "CheckpointContractScript", "fields": {"checkpoints": ["Point/Course/Nowhere"]}}]},
        )" + haul + "]}]}";
    // Parsing stands outside the try because it has to succeed: a path that leads to no object
    // comes to light only when the objects are built.
    const platform::ContentFile file = platform::parseContentText(text, "bad gates.json", "Test");
    try {
        platform::buildObjects(file, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const platform::ContentError& e) {
        EXPECT_EQ(e.file(), "bad gates.json");
        // Only the end of the path is checked; the 0 is the place of the bad entry in the gate
        // list.
        EXPECT_NE(e.jsonPath().find("/fields/checkpoints/0"), std::string::npos) << e.jsonPath();
    }
}

// Every job the game ships passes the same checks (they run as each file is read).
TEST_F(ContractsTest, TheShippedJobsAreWhole) {
    // A sixth island's job file would have to be added to this list to be checked.
    for (const char* island : {"City", "Port", "Airport", "Forest", "Rocky"}) {
        const std::string path = std::string("World/Jobs/") + island;
        EXPECT_NO_THROW(platform::parseContentFile(platform::resourceFile(path), path)) << island;
    }
}

}  // namespace
