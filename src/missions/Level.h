#pragma once
// One numbered mission or training level. Records are built once by their catalog (Levels,
// TrainingLevels), shared by reference with whoever flies them and never changed afterwards.
//
// Texts that a level may leave out (title, hints, scene) are optional: a missing text and an
// empty one are different things to the screens that show them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "missions/InsertionOrderedMap.h"
#include "platform/core/Enums.h"

class Level {
public:
    // Stored and compared as its number: never reorder.
    enum class GameType : int32_t { CheckPoints = 0, RandomCheckPoints = 1, FinalPosition = 2 };

    // Every other field keeps its initialiser until the catalog fills it in.
    Level(int32_t id, std::string name, GameType gameType);

    int32_t id = 0;                          // index inside its catalog or training group
    std::string name;                        // key in the catalog and the title on the pilot panel
    std::optional<std::string> title;        // training: the group name; missions: none
    std::string description;                 // task text, may hold line breaks
    std::optional<std::string> hintMessage1; // training: a hint (possibly empty); missions: none
    std::optional<std::string> hintMessage2;
    int32_t moneyAward = 0;
    std::string vehicleName;                 // aircraft flown in the level
    int32_t windPercent = 0;                 // 0..100
    int32_t dayHour = 0;                     // 0..23
    GameType gameType = GameType::CheckPoints;
    std::optional<std::string> scene;
    int32_t neededCheckpointsCount = 0;      // checkpoints a random-checkpoint level needs
    float gameTimeLimit = 0.0f;              // seconds; above 0 the level timer counts down from it
    float checkPointTimeToAdd = 0.0f;        // seconds added to the timer per checkpoint passed
    int32_t neededStarsCount = 0;
    float goodFinishTime = 0.0f;             // seconds; reference time of the star rating
    std::map<GameType, std::string> typeDecription;

    // The empty text for a value outside the enumeration.
    std::string getTypeDescription(GameType type) const;
    std::string getTypeDescription() const { return getTypeDescription(gameType); }
};

template <>
struct platform::EnumNames<Level::GameType> {
    static constexpr std::array<std::string_view, 3> names{"CheckPoints", "RandomCheckPoints", "FinalPosition"};
};

// Name to level, in the order the catalog added them.
using LevelMap = InsertionOrderedMap<std::shared_ptr<const Level>>;
