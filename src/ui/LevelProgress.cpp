/*
 * Answers questions about one level by first choosing where to look: a level with a title belongs
 * to a training group, one without is a mission. Ids are used as positions counted from 0.
 */
#include "ui/LevelProgress.h"

#include "missions/Levels.h"
#include "missions/TrainingLevels.h"
#include "progress/PlayerModel.h"

namespace Aerolith::UI::LevelProgress {

GameMode modeOf(const Level& level) { return level.title ? GameMode::Training : GameMode::Mission; }

int stars(const Level& level) {
    const PlayerModel& player = PlayerModel::instance();
    return level.title ? player.getTrainingStars(*level.title, level.id) : player.getStars(level.id);
}

bool isUnlocked(const Level& level) {
    PlayerModel& player = PlayerModel::instance();
    if (level.id == 0) return true;
    if (level.title) return level.id <= player.getTrainingCurrentLevelByGroup(*level.title);
    return level.id <= player.achievedMission();
}

std::shared_ptr<const Level> next(const Level& level) {
    if (!level.title) return Levels::instance().getByIndex(level.id + 1);
    bool passedOwnGroup = false;
    for (const auto& [group, levels] : TrainingLevels::instance().getLevelGroups()) {
        // Reached only when the level was its group's last; an empty following group ends the
        // search with null.
        if (passedOwnGroup) return levels.empty() ? nullptr : levels.begin()->second;
        if (group != *level.title) continue;
        int index = 0;
        for (const auto& entry : levels) {
            // Id 4 in a group of five looks for position 5, finds none and falls through to the
            // next group.
            if (index++ == level.id + 1) return entry.second;
        }
        passedOwnGroup = true;
    }
    return nullptr;
}

}  // namespace Aerolith::UI::LevelProgress
