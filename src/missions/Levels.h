#pragma once
// The thirty numbered missions, in the order they are played. Built in code on first use and
// never changed afterwards; nothing of it is stored. The game manager picks the current mission
// by index; the level's fields then drive the goal rule, the level timer, the time of day, the
// wind and the pilot panel.
//
// Main thread only, like everything that asks for a level.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "missions/Level.h"

class Levels {
public:
    static Levels& instance();

    const LevelMap& getLevels() const { return levels; }
    // None for an index outside 0 .. getLevelCount() - 1.
    std::shared_ptr<const Level> getByIndex(int32_t index) const;
    int32_t getLevelCount() const { return static_cast<int32_t>(levels.size()); }
    // Index to name, numbering the levels in catalog order; for the missions index and id agree.
    const std::map<int32_t, std::string>& getLevelNameMap() const { return levelNameMap; }
    void createLevelNameMap();

private:
    Levels();

    LevelMap levels;
    std::map<int32_t, std::string> levelNameMap;
};

// Index to name for `levels`, in its order. Shared by both catalogs.
std::map<int32_t, std::string> numberLevels(const LevelMap& levels);
// The level named at `index`, or none.
std::shared_ptr<const Level> levelAtIndex(const LevelMap& levels, const std::map<int32_t, std::string>& names,
                                          int32_t index);
// A level of `id` with what the rows of both catalogs say: name, goal rule, vehicle, checkpoints
// needed, time limit, wind, hour and task text. The catalog adds what only its own rows have.
template <class Row>
std::shared_ptr<Level> levelFromRow(int32_t id, const Row& row) {
    auto level = std::make_shared<Level>(id, row.name, row.gameType);
    level->description = row.description;
    level->vehicleName = row.vehicleName;
    level->windPercent = row.windPercent;
    level->dayHour = row.dayHour;
    level->neededCheckpointsCount = row.neededCheckpointsCount;
    level->gameTimeLimit = row.gameTimeLimit;
    return level;
}
