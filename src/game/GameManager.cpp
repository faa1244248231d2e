/*
 * Holds the state of the current flight and carries the chosen mode and level from one scene to
 * the next. The load functions set mode and level first and then load a scene; awakeGame then
 * clears what the last flight left, opens the islands and, for missions and training, creates the
 * goal rule. The rule knows the manager only through RuleHost and reports a win or a death back
 * through it. Those two ends mark the flight as finished and open the end page after a delay, and
 * a win also moves the player's progress on.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "common/TimerUtil.h"
#include "game/GameScreens.h"
#include "game/SceneLoaderScript.h"
#include "missions/Levels.h"
#include "missions/TrainingLevels.h"
#include "missions/Vehicles.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"
#include "progress/GameSettings.h"
#include "progress/HelicopterDataScript.h"
#include "progress/IslandLoaderScript.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"
#include "services/NativeController.h"

namespace {

constexpr int kWorldFrameRate = 45;
// A vehicle's missions end before this id; the next one starts the next vehicle's set.
constexpr int32_t kMissionsPerVehicle = 6;
// The ending is seen for a moment before its page covers it.
constexpr float kEndPageDelay = 1.0f;

constexpr platform::Color kCompletedColor{0.01f, 0.9f, 0.01f, 1.0f};

// On the world's message line; outside the world nobody would see it.
void showPlayerMessage(std::string_view message, platform::Color color, float seconds) {
    if (GameScreens* screens = GameScreens::current()) screens->showPlayerMessage(message, color, seconds);
}

// Returns the pointer by reference, so instance() can fill it on first use and resetForTests can
// empty it again.
std::unique_ptr<GameManager>& slot() {
    static std::unique_ptr<GameManager> manager;
    return manager;
}

}  // namespace

// Shows a goal rule only the part of the manager it needs. It keeps a plain reference and belongs
// to the manager, so a rule that uses it must be gone before the manager is.
class GameManager::RuleHost final : public GoalRuleHost {
public:
    explicit RuleHost(GameManager& manager) : manager_(manager) {}
    const Level* currentLevel() const override { return manager_.currentLevel.get(); }
    float timerTime() const override { return manager_.timerTime; }
    void setCheckPointInfo(std::string text) override { manager_.checkPointInfo = std::move(text); }
    bool isGameFinished() const override { return manager_.isGameFinished; }
    void doWinAction() override { manager_.doWinAction(); }
    void doDeathAction(DeathReason reason) override { manager_.doDeathAction(reason); }
    void playCheckPointSound() override {
        if (Aerolith::SoundEffects* sounds = Aerolith::SoundEffects::instance.get()) {
            Aerolith::SoundEffects::playSound(sounds->checkPointSound);
        }
    }

private:
    GameManager& manager_;
};

GameManager::GameManager() : ruleHost_(std::make_unique<RuleHost>(*this)) {}
GameManager::~GameManager() = default;

GameManager& GameManager::instance() {
    if (!slot()) slot().reset(new GameManager());
    return *slot();
}

void GameManager::resetForTests() {
    // The rule refers to the manager's host: it goes first.
    gameTypeHandler.reset();
    slot().reset();
}

GoalRuleHost& GameManager::goalRuleHost() { return *ruleHost_; }

// A job or free flight after a mission must not carry the mission's level (its timer, its
// goal) into the open world.
void GameManager::loadGame() {
    // Mode and level must be set before the scene is loaded, because awakeGame and the world's
    // objects read them as the new scene comes up.
    instance().gameMode = GameMode::Job;
    instance().currentLevel.reset();
    Aerolith::SceneLoaderScript::loadScene();
}

void GameManager::loadFreeMode() {
    instance().gameMode = GameMode::Free;
    instance().currentLevel.reset();
    Aerolith::SceneLoaderScript::loadScene();
}

void GameManager::loadLevel(GameMode mode, std::shared_ptr<const Level> level) {
    instance().chooseLevel(mode, std::move(level));
    Aerolith::SceneLoaderScript::loadScene();
}

void GameManager::chooseLevel(GameMode mode, std::shared_ptr<const Level> level) {
    gameMode = mode;
    // The title of a training level is its group's name. The group has to be set here because a
    // death in training reports it, and before the next line, which moves the level away.
    if (mode == GameMode::Training && level && level->title) TrainingLevels::instance().setGroup(*level->title);
    currentLevel = std::move(level);
}

void GameManager::loadMenu() { Aerolith::SceneLoaderScript::loadScene(Scenes::OrlenMenu); }

void GameManager::reloadGame() { Aerolith::SceneLoaderScript::restartScene(); }

// Falls back to the default plane without storing it; awakeGame is what writes the default to the
// registry.
std::string GameManager::selectedVehicle() const {
    std::string name = Registry::getSelectedVehicle();
    return name.empty() ? defaultPlane : name;
}

// Starts every flight from a clean state, whatever the mode. Free, Try and Job flights are done
// after the islands; only missions and training go on to a timer and a goal rule.
void GameManager::awakeGame() {
    if (Registry::getSelectedVehicle().empty()) Registry::setSelectedVehicle(defaultPlane);
    platform::Application::setTargetFrameRate(kWorldFrameRate);
    platform::Resources::unloadUnusedAssets();
    MusicScript::pause();
    TimerUtil::release();
    isGameFinished = false;
    checkPointInfo.clear();
    // Must come before setIslands, or islands opened for the previous flight would be switched on
    // again in this one.
    islandsOpenForFlight = 0;
    setIslands(true);
    if (!isMissionOrTraining()) return;

    const std::shared_ptr<const Level> level = getCurrentLevel();
    if (!level) {
        // Nothing to time or judge: the flight goes on as a free one.
        platform::Log::warning("GameManager: no " + std::string(platform::enumName(gameMode)) + " level at index " +
                               std::to_string(defaultLevel) + "; the flight has no timer and no goal");
        return;
    }
    // The rule reads this time through its host, so it has to be in place before the rule is
    // created and started.
    timerTime = level->gameTimeLimit;
    std::unique_ptr<AbstractType> rule = createGoalRule(level->gameType, *ruleHost_);
    if (!rule) return;
    // Stored before gameStart, so that a rule that reports a win straight away is already the one
    // doWinAction asks for the stars.
    gameTypeHandler = std::move(rule);
    gameTypeHandler->gameStart();
}

// Uses the remembered loaders and searches the world again only at the start of a flight or when
// none of them is left. One live entry is enough to keep the list, and dead ones are skipped
// below.
void GameManager::setIslands(bool onAwake) {
    bool anyLeft = false;
    for (const auto& island : islands) anyLeft = anyLeft || static_cast<bool>(island);
    if (onAwake || !anyLeft) {
        std::vector<IslandLoaderScript*> found;
        platform::findObjectsOfType(found, true);
        islands.assign(found.begin(), found.end());
    }
    // Missions and training are laid out across every island, bought or not: a level's runway
    // must be there to take off from.
    const bool everyIsland = isMissionOrTraining();
    for (const auto& island : islands) {
        IslandLoaderScript* loader = island.get();
        if (!loader) continue;
        // Islands opened for this flight are switched on directly; for the others the loader
        // decides by itself in setIsland.
        if (everyIsland || isOpenForFlight(loader->island)) {
            loader->gameObject().setActive(true);
        } else {
            loader->setIsland();
        }
    }
}

// Keeps one bit for each island: opening the island with value 2 sets 1 << 2 = 4, and with island
// 0 already open the mask becomes 5. The bits last until the next awakeGame and are not saved, so
// this is not a purchase. Island values must stay below 32 for the shift.
void GameManager::openIslandForFlight(Islands island) {
    islandsOpenForFlight |= 1u << static_cast<uint32_t>(island);
    setIslands(false);
}

bool GameManager::isOpenForFlight(Islands island) const {
    // With a mask of 5, island 2 gives 5 >> 2 = 1 and is open, while island 1 gives 5 >> 1 = 2,
    // whose lowest bit is 0, and is not.
    return (islandsOpenForFlight >> static_cast<uint32_t>(island)) & 1u;
}

// Loaded again only when the player's helicopter type changes. The resource is found by the enum's
// name, so renaming a type also means renaming its data. A load that yields nothing is tried again
// on the next call.
std::shared_ptr<HelicopterDataScript> GameManager::getCurrentHelicopterData() {
    const HelicopterType type = PlayerModel::instance().currentHelicopterType();
    if (currentHelicopterData && currentHelicopterData->type == type) return currentHelicopterData;
    currentHelicopterData = platform::Resources::load<HelicopterDataScript>("Data/" + std::string(platform::enumName(type)));
    return currentHelicopterData;
}

// More than a getter: in a mission or training without a chosen level it picks the default one and
// stores it. isTimeTrackerNeeded reads currentLevel directly and so sees that default only after
// this has run, as it does in awakeGame. Null in Free and Try even if a level is still stored.
std::shared_ptr<const Level> GameManager::getCurrentLevel() {
    if (isFreeOrTry()) return nullptr;
    if (currentLevel) return currentLevel;
    if (gameMode == GameMode::Training) {
        TrainingLevels& training = TrainingLevels::instance();
        training.setGroup(defaultTrainingType);
        currentLevel = training.getByIndex(defaultLevel);
        return currentLevel;
    }
    if (gameMode == GameMode::Mission) {
        currentLevel = Levels::instance().getByIndex(defaultLevel);
        return currentLevel;
    }
    return nullptr;
}

void GameManager::setCurrentLevel(std::shared_ptr<const Level> level) { currentLevel = std::move(level); }

void GameManager::setToNextLevel() {
    const std::shared_ptr<const Level> current = getCurrentLevel();
    if (!current) {
        platform::Log::warning("GameManager: no current level to go on from");
        return;
    }
    // Level ids are used as indices here. After id 3 comes level 4; after id 5 comes 6, which
    // equals kMissionsPerVehicle, so the next vehicle is selected and its missions begin at level
    // 0. After the last vehicle nothing changes and the current level stays.
    std::shared_ptr<const Level> next = Levels::instance().getByIndex(current->id + 1);
    if (!next || next->id == kMissionsPerVehicle) {
        const Vehicles& vehicles = Vehicles::instance();
        const Vehicle* selected = vehicles.getByName(Registry::getSelectedVehicle());
        const Vehicle* following = selected ? vehicles.getByIndex(selected->id + 1) : nullptr;
        if (!following) return;
        Registry::setSelectedVehicle(following->name);
        next = Levels::instance().getByIndex(0);
        if (!next) return;
    }
    currentLevel = std::move(next);
}

bool GameManager::isFreeOrTry() const { return gameMode == GameMode::Try || gameMode == GameMode::Free; }

bool GameManager::isMissionOrTraining() const {
    return gameMode == GameMode::Mission || gameMode == GameMode::Training;
}

// A level without a time limit still needs the tracker if it has a good finish time; 0 stands for
// not set in both.
bool GameManager::isTimeTrackerNeeded() const {
    return currentLevel && (currentLevel->gameTimeLimit != 0.0f || currentLevel->goodFinishTime != 0.0f);
}

void GameManager::timerFinished() {
    if (gameTypeHandler) gameTypeHandler->timerFinished();
}

void GameManager::doWinAction() {
    platform::Log::info("game won");
    if (Aerolith::SoundEffects* sounds = Aerolith::SoundEffects::instance.get()) {
        Aerolith::SoundEffects::playSound(sounds->winSound);
    }
    showPlayerMessage("COMPLETED!!!", kCompletedColor, 2.0f);
    const std::shared_ptr<const Level> level = getCurrentLevel();
    // A win without a level (a rule left from an earlier flight) names the vehicle, as a death does.
    const std::string subject = level ? std::to_string(level->id) : selectedVehicle();
    NativeController::trackEvent("win_" + std::string(platform::enumName(gameMode)) + "_" + subject);
    // Asked before the result is recorded, since recordWin stores this value. Without a rule the
    // win counts zero stars, yet it still opens the next level.
    lastWinStars = gameTypeHandler ? gameTypeHandler->calculateLevelStars() : 0;
    if (level) recordWin(*level, lastWinStars);
    // Contract points and homes check this flag, so a helicopter drifting into one during the
    // delay does not open a page over the ending.
    isGameFinished = true;
    if (GameScreens* screens = GameScreens::current()) screens->openWinMenuAfter(kEndPageDelay);
}

// Progress only ever rises: stars are stored if they beat the old result, and the reached level if
// it lies further on. Replaying an early level with a poorer result changes nothing.
void GameManager::recordWin(const Level& level, int32_t stars) {
    PlayerModel& player = PlayerModel::instance();
    platform::Trace::record("win", {{"mode", platform::enumName(gameMode)}, {"level", level.name}, {"stars", stars}});
    if (gameMode == GameMode::Mission) {
        if (stars > player.getStars(level.id)) player.setStars(level.id, stars);
        const int32_t last = Levels::instance().getLevelCount() - 1;
        // Capped at the last level. With ten levels, last is 9: winning id 3 gives 4, and winning
        // id 9 gives min(10, 9) = 9 rather than a level that does not exist.
        const int32_t next = std::min(level.id + 1, last);
        if (next > player.achievedMission()) player.setAchievedMission(next);
    } else if (gameMode == GameMode::Training && level.title) {
        const std::string& group = *level.title;
        if (stars > player.getTrainingStars(group, level.id)) player.setTrainingStars(group, level.id, stars);
        const LevelMap* levels = TrainingLevels::instance().getLevelGroups().find(group);
        // For a group that is not found, the level itself counts as the last, so next is its own
        // id and nothing beyond it opens.
        const int32_t last = levels ? static_cast<int32_t>(levels->size()) - 1 : level.id;
        const int32_t next = std::min(level.id + 1, last);
        if (next > player.getTrainingCurrentLevelByGroup(group)) player.setTrainingCurrentLevelByGroup(group, next);
    }
}

// Unlike a win, a death leaves the player's progress alone. It sends two events: one names the
// mode and the level, or the vehicle where there is no level, and the other names the reason and
// always the vehicle. A mission with id 3 thus ends the first event in "_3", a free flight ends it
// in the vehicle's name.
void GameManager::doDeathAction(DeathReason reason) {
    platform::Trace::record("death", {{"reason", reason}});
    lastDeathReason = reason;
    if (GameScreens* screens = GameScreens::current()) screens->openDeathMenuAfter(kEndPageDelay);
    std::string mode(platform::enumName(gameMode));
    if (gameMode == GameMode::Training) mode += "_" + TrainingLevels::instance().getGroup();
    const std::string vehicle = selectedVehicle();
    std::string subject = vehicle;
    if (isMissionOrTraining()) {
        // Without a level (none at defaultLevel) the vehicle stands in for its id.
        if (const std::shared_ptr<const Level> level = getCurrentLevel()) subject = std::to_string(level->id);
    }
    NativeController::trackEvent("die_game_" + mode + "_" + subject);
    NativeController::trackEvent("crash_" + std::string(platform::enumName(reason)) + "_" + vehicle);
    isGameFinished = true;
}

void GameManager::Job::reflectRecord(platform::RecordBuilder<Job>& b) {
    b.field("title", &Job::title);
    b.field("price", &Job::price);
    b.field("destination", &Job::destination);
}

void GameManager::startJob(const Job& job) {
    // Job points compare their object name with this destination once a second, so storing the job
    // is what moves the active radar tag.
    currentJob = job;
    if (const platform::GameObject* destination = platform::GameObject::find(job.destination)) {
        // Taken once at the start of the job; a destination that moved later would not be
        // followed.
        jobDestinationPosition = destination->transform().position();
    } else {
        // Clears the place of an earlier job, which would otherwise remain as the goal. The job
        // still starts, only without a usable position.
        jobDestinationPosition = platform::Vector3{0.0f};
        platform::Log::warning("GameManager: no object \"" + job.destination + "\" for the job \"" + job.title + "\"");
    }
    NativeController::trackEvent("contract_started_" + job.destination);
    showPlayerMessage("Contract Started!", GameScreens::kMessageColor, 3.0f);
}

void GameManager::setQuality(Quality quality) {
    Aerolith::GameSettings& settings = Aerolith::GameSettings::instance();
    settings.setCurrentQuality(quality);
    settings.setQuality(quality);
}

// Does nothing without a vehicle, or when the vehicle's own object has no camera switcher.
void GameManager::swichCamera() {
    platform::Transform* vehicle = currentVehicleTransform.get();
    if (!vehicle) return;
    if (CameraSwitcher* cameras = vehicle->gameObject().getComponent<CameraSwitcher>()) cameras->switchCamera();
}
