// A mission or training level played in the world: the loaders, checkpoints fixed and chained,
// the finish zone, the level timer, and what a win leaves in the player's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "common/TimerUtil.h"
#include "levels/CheckpointScript.h"
#include "levels/FinishPositionScript.h"
#include "levels/LevelLoaders.h"
#include "levels/TimerScript.h"
#include "missions/Levels.h"
#include "missions/TrainingLevels.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/gui/Widgets.h"
#include "platform/physics/Physics.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"
#include "support/LogCapture.h"

namespace {

using game_testing::GameTest;
using platform::GameObject;

// Ids count from zero while the level names count from one: mission(0) is "1 - CheckPoints" and
// mission(17) is "18 - Random CheckPoints".
std::shared_ptr<const Level> mission(int id) { return Levels::instance().getByIndex(id); }

// Finds the group by its name, then compares each level's own id and not the key it is filed
// under. The group has to exist, since its map is used at once; an id the group lacks gives null.
std::shared_ptr<const Level> training(const std::string& group, int id) {
    const LevelMap* levels = TrainingLevels::instance().getLevelGroups().find(group);
    for (const auto& entry : *levels) {
        if (entry.second->id == id) return entry.second;
    }
    return nullptr;
}

// Shared helpers for the level tests. Most of these tests start a level through the manager, build
// a small scene from JSON and then call the trigger handlers directly, so the outcome does not
// depend on physics moving anything into contact.
class LevelsTest : public GameTest {
protected:
    GameManager& manager() { return GameManager::instance(); }

    // The world's start for a level, as the scene's start-up hook makes it.
    void startLevel(GameMode mode, std::shared_ptr<const Level> level) {
        // The level has to be chosen before the game is awakened. The tests read or overwrite the
        // timer right after this call, so its starting value must be settled here, before any
        // scene is built.
        manager().chooseLevel(mode, std::move(level));
        manager().awakeGame();
    }
    // Null when nothing stands at the path; the checkpoint test relies on that to see that a
    // passed gate is gone.
    static GameObject* at(const std::string& path) { return platform::World::current().findByPath(path); }
    template <class T>
    static T* component(const std::string& path) {
        // A missing object and a missing component both give null. Callers that dereference the
        // result directly must have built the scene first.
        GameObject* object = at(path);
        return object ? object->getComponent<T>() : nullptr;
    }
    // What flies through: a body on the layer the aircraft is on.
    platform::Collider& aircraft() { return *component<platform::Collider>("Aircraft"); }
    // Looks through every event gathered so far, so a test that repeats a level has to clear the
    // names between rounds or it finds an earlier win.
    bool sent(const std::string& event) const {
        return std::find(events.names.begin(), events.names.end(), event) != events.names.end();
    }
};

// A bare JSON object without the enclosing array, so that scenes can splice it in as their last
// element and close the bracket themselves. Gravity is off, so it stays where it is put while
// frames run.
const char* const kAircraft =
    R"({"name": "Aircraft", "layer": "Player", "components": [
        {"class": "Rigidbody", "fields": {"useGravity": false}},
        {"class": "BoxCollider", "fields": {"size": [2, 2, 2]}}]})";

TEST_F(LevelsTest, LoadersSwitchOnTheCurrentLevelOnly) {
    // TAKEOFF and LANDING start active and FLIGHT inactive. The mixture tells a loader that
    // switches the containers from one that leaves them alone.
    const std::string scene = R"([
        {"name": "Missions", "components": [{"class": "LevelLoader"}], "children": [
            {"name": "M0", "active": false, "components": [{"class": "LevelScript"}]},
            {"name": "M1", "active": false, "components": [{"class": "LevelScript"}]},
            {"name": "M2", "active": false, "components": [{"class": "LevelScript"}]}]},
        {"name": "Training", "components": [{"class": "TrainingLevelLoader", "fields": {
            "takeoffLevelContainer": "Training/TAKEOFF", "flightLevelContainer": "Training/FLIGHT",
            "landingLevelContainer": "Training/LANDING",
            "takeoffLevels": ["Training/TAKEOFF/T0"], "flightLevels": ["Training/FLIGHT/F0", "Training/FLIGHT/F1", "Training/FLIGHT/F2"],
            "landingLevels": ["Training/LANDING/L0"]}}],
         "children": [
            {"name": "TAKEOFF", "children": [{"name": "T0", "active": false}]},
            {"name": "FLIGHT", "active": false, "children": [
                {"name": "F0", "active": false}, {"name": "F1", "active": false}, {"name": "F2", "active": false}]},
            {"name": "LANDING", "children": [{"name": "L0", "active": false}]}]}
    ])";
    // Every object a loader may switch; the two roots carrying the loaders are left out.
    const std::vector<std::string> all = {"Missions/M0", "Missions/M1", "Missions/M2", "Training/TAKEOFF", "Training/FLIGHT",
                                          "Training/LANDING", "Training/TAKEOFF/T0", "Training/FLIGHT/F0",
                                          "Training/FLIGHT/F1", "Training/FLIGHT/F2", "Training/LANDING/L0"};
    struct Case {
        GameMode mode;
        std::shared_ptr<const Level> level;
        std::vector<std::string> shown;  // of `all`, the objects active afterwards
    };
    // LANDING 3 has no object in this scene, which holds L0 alone, so its container stays on with
    // nothing lit inside. In the mission cases TAKEOFF and LANDING are listed because they keep
    // the state the scene gave them.
    const std::vector<Case> cases = {
        {GameMode::Mission, mission(1), {"Missions/M1", "Training/TAKEOFF", "Training/LANDING"}},
        // Laid out for three missions only: the fifth has no scenery, nothing is switched on.
        {GameMode::Mission, mission(4), {"Training/TAKEOFF", "Training/LANDING"}},
        {GameMode::Training, training("FLIGHT", 2), {"Training/FLIGHT", "Training/FLIGHT/F2"}},
        {GameMode::Training, training("LANDING", 3), {"Training/LANDING"}},
        // Job flights leave the level scenery as the scene has it.
        {GameMode::Job, nullptr, {"Training/TAKEOFF", "Training/LANDING"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? c.level->name : "no level");
        // The choice comes before the scene is built, because the states are checked straight
        // after building, with no frame in between.
        manager().chooseLevel(c.mode, c.level);
        buildScene(scene);
        for (const std::string& path : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), path) != c.shown.end();
            // Reads the object's own flag and not whether its parents are active too, so a child
            // wrongly switched on inside a dark container would still be noticed.
            EXPECT_EQ(at(path)->activeSelf(), expected) << path;
        }
        leaveScene();
        frames(1);
    }

    // A training flight for which no group was chosen finds no level: every container goes dark.
    manager().gameMode = GameMode::Training;
    // The fields are set directly instead of through chooseLevel, to get training mode with no
    // level at all. TAKEOFF and LANDING start active, so finding them dark shows that the loader
    // switched them off.
    manager().currentLevel.reset();
    buildScene(scene);
    for (const char* container : {"Training/TAKEOFF", "Training/FLIGHT", "Training/LANDING"}) {
        EXPECT_FALSE(at(container)->activeSelf()) << container;
    }
}

// An unfinished array: it ends in a comma, and the test adds the aircraft and the closing bracket.
// The gates differ in position only by z, which is how the goal check tells them apart. Only Gate
// A adds time.
const char* const kTwoGates = R"([
    {"name": "Level", "children": [
        {"name": "Gate A", "layer": "Trigger", "position": [0, 50, 0], "components": [
            {"class": "BoxCollider", "fields": {"size": [10, 10, 2], "isTrigger": true}},
            {"class": "CheckpointScript", "fields": {"timeToAdd": 5}}, {"class": "Animator"}]},
        {"name": "Gate B", "layer": "Trigger", "position": [0, 50, 200], "components": [
            {"class": "BoxCollider", "fields": {"size": [10, 10, 2], "isTrigger": true}},
            {"class": "CheckpointScript"}]}]},
    )";

TEST_F(LevelsTest, FixedCheckpointsAddTimeAndWinTheMissionWhenAllArePassed) {
    testing_support::LogCapture log;
    startLevel(GameMode::Mission, mission(0));  // "1 - CheckPoints": 210 s, 50 s for three stars
    buildScene(std::string(kTwoGates) + kAircraft + "]");
    frames(1);
    EXPECT_EQ(manager().checkPointInfo, "0/2") << "each gate of the level announced itself";
    // Gate B's z. With both gates unpassed, the goal is the second one in the scene.
    EXPECT_FLOAT_EQ(manager().goalPosition.z, 200.0f);

    auto* gateA = component<CheckpointScript>("Level/Gate A");
    // Gate B's collider is on the Trigger layer, so it stands in for something other than the
    // aircraft touching the gate.
    gateA->onTriggerEnter(*component<platform::Collider>("Level/Gate B"));  // not the aircraft
    EXPECT_FALSE(gateA->passed);

    // Cleared first, so that the 1 read below can only come from passing the gate.
    Registry::setInt("doRadarRefresh", 0);
    // No frame runs between this reading and the check, so the difference is exactly the gate's 5
    // s.
    const float before = manager().timerTime;
    gateA->onTriggerEnter(aircraft());
    EXPECT_TRUE(gateA->passed);
    EXPECT_EQ(manager().checkPointInfo, "1/2");
    EXPECT_FLOAT_EQ(manager().timerTime, before + 5.0f);
    EXPECT_EQ(Registry::getInt("doRadarRefresh"), 1);
    EXPECT_NE(std::find(log.infos.begin(), log.infos.end(), "Is passed!"), log.infos.end());
    // The collider and the animator go off within the call itself, while the object lives on until
    // the next frame. The second entry below falls into that gap.
    EXPECT_FALSE(gateA->getComponent<platform::Collider>()->enabled());
    EXPECT_FALSE(gateA->getComponent<platform::Animator>()->enabled());
    gateA->onTriggerEnter(aircraft());
    EXPECT_EQ(manager().checkPointInfo, "1/2") << "a gate counts once";
    frames(1);
    EXPECT_EQ(at("Level/Gate A"), nullptr) << "a passed gate vanishes on the next frame";
    EXPECT_FALSE(manager().isGameFinished);

    // The second of two gates completes the goal, and the win is carried out inside this call,
    // without waiting for a frame.
    component<CheckpointScript>("Level/Gate B")->onTriggerEnter(aircraft());
    EXPECT_TRUE(manager().isGameFinished);
    EXPECT_TRUE(sent("win_Mission_0"));
    // The clock started at 210 s and gained 5 s, far above the 50 s needed for three stars.
    EXPECT_EQ(manager().lastWinStars, 3);
    EXPECT_EQ(PlayerModel::instance().getStars(0), 3);
    // The value is the index of the furthest open mission, so winning mission 0 stores 1.
    EXPECT_EQ(PlayerModel::instance().achievedMission(), 1) << "the second mission opens";
}

// Each spawn point names its neighbours; C has none, so the chain ends with its checkpoint.
TEST_F(LevelsTest, ARandomChainSpawnsEachNextCheckpointAtANeighbourOfTheLast) {
    startLevel(GameMode::Mission, mission(17));  // "18 - Random CheckPoints": 45 s a checkpoint, 10 needed
    // Read before the scene exists, as the base for checking the bonus later.
    const float start = manager().timerTime;
    buildScene(std::string(R"([
        {"name": "Points", "children": [
            {"name": "A", "position": [0, 80, 0], "components": [{"class": "CheckpointBornPositionScript", "fields": {
                "checkpointPrefab": "Levels/Checkpoint", "nearPositions": ["Points/B"], "isStarter": true}}]},
            {"name": "B", "position": [300, 90, 0], "components": [{"class": "CheckpointBornPositionScript", "fields": {
                "checkpointPrefab": "Levels/Checkpoint", "nearPositions": ["Points/C"]}}]},
            {"name": "C", "position": [300, 100, 300], "components": [{"class": "CheckpointBornPositionScript", "fields": {
                "checkpointPrefab": "Levels/Checkpoint"}}]}]},
        )") + kAircraft + "]");
    // Searches the world afresh on each call, since the chain replaces its checkpoints and kept
    // pointers would go stale. Passed ones are filtered out because they can still be in the world
    // for a moment.
    const auto checkpoints = [] {
        std::vector<CheckpointScript*> found;
        platform::findObjectsOfType(found);
        found.erase(std::remove_if(found.begin(), found.end(), [](CheckpointScript* c) { return c->passed; }), found.end());
        return found;
    };
    frames(2);
    ASSERT_EQ(checkpoints().size(), 1u);
    // A is the starter, yet the first checkpoint appears at B: a point spawns at one of its
    // neighbours, not at itself. With one neighbour each, the random choice has a single outcome.
    EXPECT_EQ(checkpoints()[0]->transform().position(), platform::Vector3(300, 90, 0)) << "at the starter's neighbour";
    EXPECT_EQ(manager().goalPosition, platform::Vector3(300, 90, 0));
    EXPECT_EQ(manager().checkPointInfo, "0/10") << "a chained checkpoint is not announced: the rule counts passes";

    checkpoints()[0]->onTriggerEnter(aircraft());
    frames(2);
    ASSERT_EQ(checkpoints().size(), 1u);
    EXPECT_EQ(checkpoints()[0]->transform().position(), platform::Vector3(300, 100, 300));
    EXPECT_EQ(manager().checkPointInfo, "1/10");
    // The tolerance of 0.061 s leaves room for three physics steps of 0.02 s on the clock.
    EXPECT_NEAR(manager().timerTime, start + 45.0f, 0.0f + 3 * 0.02f + 1e-3f) << "the level's bonus per checkpoint";

    checkpoints()[0]->onTriggerEnter(aircraft());
    frames(2);
    // The chain stops at 2 of the 10 passes needed, so running out of neighbours does not count as
    // reaching the goal.
    EXPECT_TRUE(checkpoints().empty()) << "a point without neighbours ends the chain";
    EXPECT_EQ(manager().checkPointInfo, "2/10");
}

// The zone faces +z. Speeds are in the flight speed's unit: whole metres covered in half a second.
TEST_F(LevelsTest, TheFinishWinsOnASlowAlignedStopOnly) {
    // In half a second 1.9 m/s covers 0.95 m, which is 0 whole metres and counts as stopped; 2 m/s
    // covers 1 m and does not. Sinking at 3 m/s covers 1.5 m, so vertical speed counts too. The
    // heading limit lies between 14 and 16 degrees.
    const struct {
        const char* what;
        platform::Vector3 velocity;  // m/s
        float yaw;    // degrees
        const char* layer;
        bool wins;
    } cases[] = {
        {"at rest, aligned", {0, 0, 0}, 0.0f, "Player", true},
        {"rolling under 2 m/s", {1.9f, 0, 0}, 5.0f, "Player", true},
        {"rolling at 2 m/s", {0, 0, 2.0f}, 0.0f, "Player", false},
        {"sinking onto the zone", {0, -3.0f, 0}, 0.0f, "Player", false},
        {"at rest, 14 degrees off", {0, 0, 0}, 14.0f, "Player", true},
        {"at rest, 16 degrees off", {0, 0, 0}, -16.0f, "Player", false},
        {"facing the other way", {0, 0, 0}, 180.0f, "Player", false},
        {"not the aircraft", {0, 0, 0}, 0.0f, "Default", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Started afresh for each case: a finished flag left by a winning case would spoil the
        // losing ones after it.
        startLevel(GameMode::Training, training("LANDING", 0));
        buildScene(std::string(R"([{"name": "Finish", "components": [
            {"class": "BoxCollider", "fields": {"size": [40, 8, 120], "isTrigger": true}},
            {"class": "FinishPositionScript"}]},)") + kAircraft + "]");
        GameObject* plane = at("Aircraft");
        plane->setLayer(platform::Layers::nameToLayer(c.layer));
        plane->transform().setRotation(platform::math::euler(0.0f, c.yaw, 0.0f));
        plane->getComponent<platform::Rigidbody>()->setVelocity(c.velocity);
        // Set again for each case, because the previous case's aircraft went with its scene.
        manager().currentVehicleTransform = &plane->transform();
        // One call decides the case. No frame has run, so the velocity and rotation are just as
        // set above.
        component<FinishPositionScript>("Finish")->onTriggerStay(aircraft());
        EXPECT_EQ(manager().isGameFinished, c.wins);
        EXPECT_EQ(sent("win_Training_0"), c.wins);
        leaveScene();
        frames(1);
        // Without this the win event of the first case would still be found in the losing ones.
        events.names.clear();
    }
    EXPECT_EQ(PlayerModel::instance().getTrainingStars("LANDING", 0), 3) << "a landing with no time to beat keeps every star";
    EXPECT_EQ(PlayerModel::instance().getTrainingCurrentLevelByGroup("LANDING"), 1);
    EXPECT_EQ(PlayerModel::instance().getStars(0), 0) << "the training rating is kept apart from mission 1's";
}

class LevelTimerTest : public LevelsTest {
protected:
    // Both pointers belong to the scene last built; after leaving it, buildTimer has to run again
    // before they are used.
    TimerScript* timer = nullptr;
    platform::Text* text = nullptr;

    // The text starts empty and white, so a clock that is never shown reads as "", and the warning
    // and problem colours can be told from the initial one.
    void buildTimer() {
        buildScene(R"([{"name": "Timer", "components": [
            {"class": "Text", "fields": {"text": "", "color": [1, 1, 1, 1]}},
            {"class": "TimerScript", "fields": {"warningColor": [1, 0.7, 0, 1], "problemColor": [1, 0, 0, 1]}}]}])");
        timer = component<TimerScript>("Timer");
        text = component<platform::Text>("Timer");
    }
};

TEST_F(LevelTimerTest, CountsDownFromTheLimitOnePhysicsStepAFrame) {
    startLevel(GameMode::Mission, mission(0));  // 210 s
    buildTimer();
    // The frames span 2.25 s, but 45 steps of 0.02 s take only 0.9 s off the clock. That leaves
    // 209.1 s, shown as 03:29 with the fraction dropped.
    frames(45, 0.05);  // frames longer than the physics step: the timer still moves one step each
    EXPECT_TRUE(timer->isDownTimer);
    EXPECT_NEAR(manager().timerTime, 210.0f - 45 * 0.02f, 1e-3f);
    EXPECT_EQ(text->text(), "03:29");
    EXPECT_EQ(text->color(), platform::Color(1, 1, 1, 1));

    // The pause page costs no time.
    TimerUtil::pause();
    // Taken after the pause begins and compared exactly, so even a single step would fail the
    // test.
    const float paused = manager().timerTime;
    frames(30);
    EXPECT_EQ(manager().timerTime, paused);
    TimerUtil::release();

    // Below 50 s the third star goes, below 40 s the second; the colour follows within 0.7 s.
    manager().timerTime = 45.0f;
    // Forty steps take 0.8 s, which outlasts the colour change and leaves 44.2 s, still between
    // the 40 s and 50 s limits.
    frames(40);
    EXPECT_EQ(timer->calculatedStarCount, 2);
    EXPECT_EQ(text->color(), timer->warningColor);
    manager().timerTime = 30.0f;
    frames(40);
    EXPECT_EQ(text->color(), timer->problemColor);
    EXPECT_FALSE(manager().isGameFinished);
}

// The night takeoff has seven minutes and no reference time: at 0 it is lost all the same.
TEST_F(LevelTimerTest, ALimitThatRunsOutEndsTheLevelByTime) {
    startLevel(GameMode::Training, training("TAKEOFF", 2));
    buildTimer();
    frames(1);
    // 420 s less one step is 419.98 s, and the dropped fraction turns that into 06:59.
    EXPECT_EQ(text->text(), "06:59") << "one step into the seven minutes";
    // Five steps use up the 0.1 s. The remaining frames run on past the end, so a death repeated
    // on each frame would show in the count below.
    manager().timerTime = 0.1f;
    frames(60);
    EXPECT_TRUE(manager().isGameFinished);
    EXPECT_EQ(manager().lastDeathReason, DeathReason::TIME);
    EXPECT_TRUE(sent("die_game_Training_TAKEOFF_2"));
    EXPECT_EQ(std::count(events.names.begin(), events.names.end(), "crash_TIME_Devezorad"), 1) << "one death";
    EXPECT_EQ(manager().timerTime, 0.0f) << "it stops at 0";
    EXPECT_EQ(text->text(), "00:00");
}

TEST_F(LevelTimerTest, CountsUpUnseenWithoutALimitAndShowsNothingOutsideLevels) {
    startLevel(GameMode::Training, training("TAKEOFF", 0));  // no limit, no reference time
    buildTimer();
    frames(100);
    EXPECT_FALSE(timer->isDownTimer);
    // One hundred steps of 0.02 s. The time is kept even though no clock is shown.
    EXPECT_NEAR(manager().timerTime, 2.0f, 1e-3f);
    EXPECT_EQ(text->text(), "") << "an untimed level shows no clock";
    EXPECT_EQ(timer->calculatedStarCount, 3);
    leaveScene();
    frames(1);

    // A job flight has no level, so the mode and the empty level are set by hand before the game
    // is awakened again.
    manager().gameMode = GameMode::Job;
    manager().currentLevel.reset();
    manager().awakeGame();
    buildTimer();
    frames(100);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(timer->calculatedStarCount, 3) << "no rating is asked for";
    EXPECT_FALSE(manager().isGameFinished);
}

// A win keeps the best rating the level ever earned and opens the level after it, never
// closing one already open.
TEST_F(LevelsTest, AWinKeepsTheBestRatingAndOpensTheNextLevel) {
    PlayerModel& player = PlayerModel::instance();
    // Progress set ahead of the cases: mission 4 already has its three stars, missions are open up
    // to 10, and FLIGHT up to 1.
    player.setStars(4, 3);
    player.setAchievedMission(10);
    player.setTrainingCurrentLevelByGroup("FLIGHT", 1);
    // The order matters, since progress carries over from case to case. Mission 10 moves the open
    // mission from 10 to 11; mission 29 then moves it to 29 and not 30. FLIGHT 0 would open 1,
    // which is open already, and FLIGHT 3, the last of its group, gives 3 and not 4.
    const struct {
        GameMode mode;
        std::shared_ptr<const Level> level;
        float timer;  // sets the rating: 5 - Landing counts up against 300 s
        int stars;    // kept afterwards
        int opened;   // achievedMission or the group's current level afterwards
    } cases[] = {
        {GameMode::Mission, mission(4), 400.0f, 3, 10},  // 2 stars now, 3 kept; 10 stays open
        {GameMode::Mission, mission(10), 200.0f, 3, 11},  // 200 s of 220 left
        {GameMode::Mission, mission(29), 0.0f, 3, 29},   // the last mission opens nothing further
        {GameMode::Training, training("FLIGHT", 0), 0.0f, 3, 1},
        {GameMode::Training, training("FLIGHT", 3), 0.0f, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level->name);
        startLevel(c.mode, c.level);
        // Set after the start, which puts the level's own time on the clock. The win is then
        // called directly, with no scene or goal needed.
        manager().timerTime = c.timer;
        manager().doWinAction();
        if (c.mode == GameMode::Mission) {
            EXPECT_EQ(player.getStars(c.level->id), c.stars);
            EXPECT_EQ(player.achievedMission(), c.opened);
        } else {
            // For a training level the title holds the group's name, under which its stars and
            // progress are stored; the mission branch goes by id alone.
            EXPECT_EQ(player.getTrainingStars(*c.level->title, c.level->id), c.stars);
            EXPECT_EQ(player.getTrainingCurrentLevelByGroup(*c.level->title), c.opened);
        }
    }
}

}  // namespace
