#pragma once
// The twelve training levels in three groups of four: "TAKEOFF", "FLIGHT" and "LANDING". Built
// in code on first use and never changed afterwards; nothing of it is stored.
//
// The catalog has one piece of state, the current group: setGroup() chooses it, and the level
// lookups answer within it. Until the first setGroup() there is no current group, so no level
// can be found; a name that is not a group leaves it without one again.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "missions/Level.h"

class TrainingLevels {
public:
    static TrainingLevels& instance();

    // Makes the group current when it exists. Otherwise no group is current any more (every
    // lookup finds nothing) while getGroup() keeps the last name it had.
    void setGroup(std::string_view groupName);
    const std::string& getGroup() const { return currentGroupName; }

    // The current group's levels; empty without a current group.
    const LevelMap& getLevels() const { return levels; }
    // None for an index outside the current group, or without one.
    std::shared_ptr<const Level> getByIndex(int32_t index) const;
    const std::map<int32_t, std::string>& getLevelNameMap() const { return levelNameMap; }
    void createLevelNameMap();

    // Every group, in the order "TAKEOFF", "FLIGHT", "LANDING".
    const InsertionOrderedMap<LevelMap>& getLevelGroups() const { return levelGroups; }

    // Back to the state of a fresh process: no group chosen yet.
    static void resetInstanceForTests();

private:
    TrainingLevels();

    std::string currentGroupName;
    InsertionOrderedMap<LevelMap> levelGroups;
    LevelMap levels;
    std::map<int32_t, std::string> levelNameMap;
};
