#pragma once
// The game-wide manager: a plain object made on first use and kept for the whole run, across
// scene loads. It holds the mode of the current or next flight, finds the current helicopter's
// data and the current mission level, prepares the world scene when it starts, and carries out
// the two endings of a flight: the win (missions and training) and the death (every mode).
//
// The goal rules of missions and training report to it through goalRuleHost().
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "missions/GoalRules.h"
#include "missions/Level.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class HelicopterDataScript;
class IslandLoaderScript;
namespace platform {
class Transform;
template <class R>
class RecordBuilder;
}

class GameManager {
public:
    // A job of a job point; the job points share this record.
    struct Job {
        std::string title;
        int price = 0;
        std::string destination;  // name of the world object the job leads to
        static void reflectRecord(platform::RecordBuilder<Job>& b);
    };

    static GameManager& instance();

    // The goal rule of the running mission or training level. Replaced when such a flight starts,
    // never cleared otherwise.
    static inline std::unique_ptr<AbstractType> gameTypeHandler;

    GameMode gameMode = GameMode::Job;
    // Set once the flight is won or lost; per-frame work of other components stops on it.
    bool isGameFinished = false;
    int defaultLevel = 12;
    std::string defaultTrainingType = "Free";
    std::string defaultPlane = "Devezorad";
    std::shared_ptr<HelicopterDataScript> currentHelicopterData;
    std::vector<platform::Ref<IslandLoaderScript>> islands;
    std::shared_ptr<const Level> currentLevel;
    float timerTime = 0.0f;        // mission clock, seconds
    std::string checkPointInfo;    // "passed/needed"
    Job currentJob;
    platform::Vector3 jobDestinationPosition{0.0f};
    platform::Vector3 goalPosition{0.0f};
    platform::Ref<platform::Transform> currentVehicleTransform;
    // How the last flight ended: the rating a win earned, the reason of a death. The end pages
    // read them.
    int32_t lastWinStars = 0;
    DeathReason lastDeathReason = DeathReason::UNKOWN;
    // Islands opened for the flight under way (openIslandForFlight), by their Islands value;
    // cleared as every world starts.
    uint32_t islandsOpenForFlight = 0;

    // Scene changes: the world in Job or Free mode, the menu, the active scene again.
    static void loadGame();
    static void loadFreeMode();
    static void loadMenu();
    static void reloadGame();
    // A mission (Mission) or a training level (Training) in the world scene. The level stays the
    // current one for retries until another is chosen or a flight of another mode starts.
    static void loadLevel(GameMode mode, std::shared_ptr<const Level> level);
    // Makes `level` the current one of its mode without loading anything (the command line does
    // this before the first scene). A training level also selects its group.
    void chooseLevel(GameMode mode, std::shared_ptr<const Level> level);

    // Prepares a newly loaded world scene: default vehicle, 45 frames per second, unused assets
    // freed, clock running, per-flight flags cleared, islands shown by their unlocked state, and
    // in missions and training the level timer and goal rule.
    void awakeGame();
    // Shows or hides each island root by its unlocked state (in missions and training every
    // island is shown: the levels are laid out across them). The roots are searched again on
    // awake, and whenever none of those held is left (a scene change).
    void setIslands(bool onAwake = false);
    // Shows an island this flight cannot do without (the runway an aeroplane from the command
    // line stands on) for as long as the flight lasts, bought or not, and stores nothing: the
    // player has not bought it, and the next flight in the world sees it locked again.
    void openIslandForFlight(Islands island);
    bool isOpenForFlight(Islands island) const;

    // Loaded once per helicopter type and cached; none while the type has no data asset.
    std::shared_ptr<HelicopterDataScript> getCurrentHelicopterData();
    // None in Try, Free, Job and LowFuel; in missions and training the chosen level, or the one
    // at defaultLevel (none when there is no such level).
    std::shared_ptr<const Level> getCurrentLevel();
    void setCurrentLevel(std::shared_ptr<const Level> level);
    // The next mission; past a vehicle's last mission, mission 0 with the next vehicle of the
    // catalog. Without a current level or a next vehicle nothing changes.
    void setToNextLevel();

    bool isFreeOrTry() const;
    bool isMissionOrTraining() const;
    bool isTimeTrackerNeeded() const;

    void timerFinished();
    void doWinAction();
    // Death page one second later, the two death events, the flight finished. Callers guard
    // against a second call for the same flight.
    void doDeathAction(DeathReason reason);
    void startJob(const Job& job);
    // Stores the player's quality choice and applies it.
    void setQuality(Quality quality);
    // The next camera of the flown helicopter's switcher; nothing without a helicopter.
    void swichCamera();

    GoalRuleHost& goalRuleHost();

    // As at program start: a fresh manager, no goal rule.
    static void resetForTests();

private:
    class RuleHost;
    GameManager();
    ~GameManager();
    friend struct std::default_delete<GameManager>;

    // The selected vehicle name; defaultPlane while none is held (a flight outside the world scene).
    std::string selectedVehicle() const;
    // Keeps the best rating of the won level and opens the level after it.
    void recordWin(const Level& level, int32_t stars);

    std::unique_ptr<RuleHost> ruleHost_;
};
