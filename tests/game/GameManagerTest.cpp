// The game manager: preparing the world, the current helicopter and level, and the endings of
// a flight with the events they send.
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "missions/Levels.h"
#include "platform/core/Time.h"
#include "progress/HelicopterDataScript.h"
#include "progress/IslandLoaderScript.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"

namespace {

using game_testing::GameTest;
using Strings = std::vector<std::string>;

class GameManagerTest : public GameTest {
protected:
    GameManager& manager() { return GameManager::instance(); }
};

TEST_F(GameManagerTest, EnteringTheWorldInJobModeHoldsTheDefaultVehicleAndNoGoal) {
    ASSERT_TRUE(Registry::getSelectedVehicle().empty()) << "a new process holds no vehicle";
    manager().timerTime = 42.0f;
    manager().isGameFinished = true;
    platform::Time::setTimeScale(0.0f);

    manager().awakeGame();

    EXPECT_EQ(Registry::getSelectedVehicle(), "Devezorad");
    EXPECT_EQ(GameManager::gameTypeHandler, nullptr);
    EXPECT_EQ(manager().timerTime, 42.0f) << "Job flights have no mission clock";
    EXPECT_EQ(manager().getCurrentLevel(), nullptr);
    EXPECT_FALSE(manager().isGameFinished);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(platform::Application::targetFrameRate(), 45);
}

TEST_F(GameManagerTest, HelicopterDataIsCachedPerType) {
    const auto first = manager().getCurrentHelicopterData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, HelicopterType::Devezorad);
    EXPECT_EQ(manager().getCurrentHelicopterData(), first);

    PlayerModel::instance().setCurrentHelicopterType(HelicopterType::EC145);
    const auto changed = manager().getCurrentHelicopterData();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->type, HelicopterType::EC145);
}

// Each death sends the mode with its subject, then the reason with the vehicle.
TEST_F(GameManagerTest, DeathEventsNameModeSubjectAndReason) {
    struct Case {
        GameMode mode;
        std::string vehicle;          // selected; empty: none held
        std::optional<int> mission;   // the current mission level by index
        DeathReason reason;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {GameMode::Free, "", std::nullopt, DeathReason::WATER_CRASH,
         {"die_game_Free_Devezorad", "crash_WATER_CRASH_Devezorad"}},
        {GameMode::Job, "HC2 Puma", std::nullopt, DeathReason::BAD_LANDING,
         {"die_game_Job_HC2 Puma", "crash_BAD_LANDING_HC2 Puma"}},
        {GameMode::Mission, "Devezorad", 3, DeathReason::HIT_CRASH_IN_AIR,
         {"die_game_Mission_3", "crash_HIT_CRASH_IN_AIR_Devezorad"}},
    };
    for (const Case& c : cases) {
        GameManager::resetForTests();
        Registry::clearForTests();
        events.names.clear();
        if (!c.vehicle.empty()) Registry::setSelectedVehicle(c.vehicle);
        manager().gameMode = c.mode;
        if (c.mission) manager().setCurrentLevel(Levels::instance().getByIndex(*c.mission));

        manager().doDeathAction(c.reason);

        EXPECT_EQ(events.names, c.expected) << platform::enumName(c.mode);
        EXPECT_TRUE(manager().isGameFinished);
    }
}

TEST_F(GameManagerTest, TrainingTimerRunningOutIsADeathByTime) {
    manager().gameMode = GameMode::Training;
    manager().defaultTrainingType = "TAKEOFF";
    manager().defaultLevel = 2;  // a checkpoint course with a time limit
    manager().awakeGame();
    ASSERT_NE(GameManager::gameTypeHandler, nullptr);
    ASSERT_NE(manager().currentLevel, nullptr);
    EXPECT_EQ(manager().timerTime, manager().currentLevel->gameTimeLimit);

    manager().timerFinished();

    EXPECT_EQ(events.names, (Strings{"die_game_Training_TAKEOFF_2", "crash_TIME_Devezorad"}));
    manager().timerFinished();
    EXPECT_EQ(events.names.size(), 2u) << "a finished flight dies once";
}

// A mission or training flight whose level does not exist flies without timer or goal instead
// of failing on the missing level; its death names the vehicle.
TEST_F(GameManagerTest, MissionWithoutALevelFliesWithoutGoal) {
    progress_testing::LogCapture log;
    struct Case {
        GameMode mode;
        std::string trainingGroup;
        int level;
    };
    for (const Case& c : {Case{GameMode::Mission, "Free", 99}, Case{GameMode::Training, "Free", 0}}) {
        GameManager::resetForTests();
        events.names.clear();
        manager().gameMode = c.mode;
        manager().defaultTrainingType = c.trainingGroup;
        manager().defaultLevel = c.level;
        manager().timerTime = 7.0f;

        manager().awakeGame();
        EXPECT_EQ(GameManager::gameTypeHandler, nullptr);
        EXPECT_EQ(manager().timerTime, 7.0f);

        manager().doDeathAction(DeathReason::WATER_CRASH);
        ASSERT_EQ(events.names.size(), 2u);
        // A name that is no group leaves the catalog's last group current.
        const std::string group = c.mode == GameMode::Training ? "_" + TrainingLevels::instance().getGroup() : "";
        EXPECT_EQ(events.names[0], "die_game_" + std::string(platform::enumName(c.mode)) + group + "_Devezorad");
    }
    EXPECT_TRUE(log.mentions("no Mission level at index 99"));
}

TEST_F(GameManagerTest, NextLevelStepsThroughMissionsThenVehicles) {
    struct Case {
        int from;
        std::string vehicle;
        int expectedLevel;
        std::string expectedVehicle;
    };
    const std::vector<Case> cases = {
        {2, "Devezorad", 3, "Devezorad"},
        {5, "Devezorad", 0, "Bell 407GXi Police"},  // the vehicle's set is complete
        {5, "Mi24 Hind", 5, "Mi24 Hind"},           // the last vehicle: nowhere to go
        {29, "HC2 Puma", 0, "CH-47 Chinook"},       // past the last mission
    };
    manager().gameMode = GameMode::Mission;
    for (const Case& c : cases) {
        Registry::setSelectedVehicle(c.vehicle);
        manager().setCurrentLevel(Levels::instance().getByIndex(c.from));
        manager().setToNextLevel();
        ASSERT_NE(manager().currentLevel, nullptr);
        EXPECT_EQ(manager().currentLevel->id, c.expectedLevel) << "from " << c.from << " with " << c.vehicle;
        EXPECT_EQ(Registry::getSelectedVehicle(), c.expectedVehicle) << "from " << c.from;
    }
}

TEST_F(GameManagerTest, WinSendsTheLevelEventAndAsksForTheWinPageASecondLater) {
    buildScene(R"([{"name": "Canvas", "components": [{"class": "PageEngineScript"},
                   {"class": "GameMenuController", "fields": {"pageEngine": "Canvas"}}]}])");
    GameMenuController* menu = GameMenuController::instance.get();
    ASSERT_NE(menu, nullptr);
    manager().gameMode = GameMode::Mission;
    manager().setCurrentLevel(Levels::instance().getByIndex(3));

    manager().doWinAction();

    EXPECT_EQ(events.names, Strings{"win_Mission_3"});
    EXPECT_TRUE(manager().isGameFinished);
    EXPECT_TRUE(menu->isInvoking("openWinMenu"));
    frames(45);  // 0.9 s
    EXPECT_TRUE(menu->isInvoking("openWinMenu"));
    frames(10);
    EXPECT_FALSE(menu->isInvoking("openWinMenu"));
}

// The map page refreshes the islands in whichever scene it is shown: the loaders of a scene that
// is gone must not stand in for the present ones.
TEST_F(GameManagerTest, IslandsAreFoundAgainAfterASceneChange) {
    buildScene(R"([{"name": "City", "components": [{"class": "IslandLoaderScript", "fields": {"island": "City"}}]}])");
    manager().awakeGame();
    ASSERT_EQ(manager().islands.size(), 1u);

    leaveScene();
    const auto roots = buildScene(
        R"([{"name": "Port", "components": [{"class": "IslandLoaderScript", "fields": {"island": "Port"}}]}])");
    ASSERT_TRUE(roots.front()->activeSelf());
    manager().setIslands();

    EXPECT_FALSE(roots.front()->activeSelf()) << "Port is locked at the start of a game";
}

// Levels are laid out across every island: a mission or training flight shows the ones the
// player has not bought too; the next job flight hides them again.
TEST_F(GameManagerTest, MissionsAndTrainingShowEveryIsland) {
    const auto roots = buildScene(R"([
        {"name": "City", "components": [{"class": "IslandLoaderScript", "fields": {"island": "City"}}]},
        {"name": "Airport", "components": [{"class": "IslandLoaderScript", "fields": {"island": "Airport"}}]}])");
    for (const auto& [mode, airportShown] : std::vector<std::pair<GameMode, bool>>{
             {GameMode::Mission, true}, {GameMode::Job, false}, {GameMode::Training, true}, {GameMode::Free, false}}) {
        manager().gameMode = mode;
        manager().awakeGame();
        EXPECT_TRUE(roots[0]->activeSelf()) << platform::enumName(mode);
        EXPECT_EQ(roots[1]->activeSelf(), airportShown) << platform::enumName(mode);
    }
}

}  // namespace
