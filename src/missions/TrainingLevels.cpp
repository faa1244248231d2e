/*
 * Builds the training levels from a constant table, sorted into named groups, and serves lookups
 * from one chosen group at a time. The constructor collects consecutive rows into a map and stores
 * it when the group name changes. setGroup() then copies one stored group into the working map and
 * renumbers it, and getByIndex() reads only that copy. Choosing a group therefore has to come
 * before any lookup by index.
 */
#include "missions/TrainingLevels.h"

#include <utility>

#include "missions/Levels.h"
#include "platform/diagnostics/Log.h"

namespace {

using GameType = Level::GameType;

// Training pays nothing, rates nothing and gives no bonus time, so those fields stay 0.
struct TrainingRow {
    // Compared by content with the previous row's group, so a group's rows must stay together: a
    // name that returns later is refused as a second group and its rows are lost.
    const char* group;
    const char* name;
    GameType gameType;
    const char* vehicleName;
    int32_t neededCheckpointsCount;
    float gameTimeLimit;
    int32_t windPercent;
    int32_t dayHour;
    const char* description;
    const char* hintMessage1;  // nullptr: the level has no hint at all, unlike an empty one
};

// Grouped and in order: within a group a row's position is the level's id.
// clang-format off
constexpr TrainingRow kTraining[] = {
    // group    name         goal rule                     vehicle        needed limit wind hour description / hint
    {"TAKEOFF", "TAKEOFF 1", GameType::CheckPoints,       "PLZ 104",       0,   0,  0, 15, "Do first takeoff",
        "Turn engine on,\nget speed, takeoff!"},
    {"TAKEOFF", "TAKEOFF 2", GameType::CheckPoints,       "DHC-2 Beaver",  0,   0,  0, 14, "Go to runway from\nhangar and do takeoff",
        "Don't damage\nyour plane"},
    {"TAKEOFF", "TAKEOFF 3", GameType::CheckPoints,       "Piper PA46",    0, 420,  0, 22, "Do takeoff at night\nfrom small runway",
        "Don't damage\nyour plane"},
    {"TAKEOFF", "TAKEOFF 4", GameType::CheckPoints,       "Airbus A380",   0, 420,  0, 20, "Go to runway and\nascend 1km",
        "Don't damage\nyour plane"},
    {"FLIGHT",  "FLIGHT 1",  GameType::RandomCheckPoints, "PLZ 104",       3,   0,  0, 16, "Do first turns\nin the air", ""},
    {"FLIGHT",  "FLIGHT 2",  GameType::RandomCheckPoints, "Beech Baron",   3,   0,  0,  5, "Teach do control\nthe height", ""},
    {"FLIGHT",  "FLIGHT 3",  GameType::CheckPoints,       "PLZ 104",      22,   0,  0,  8, "Implement previous\nlearnings", ""},
    {"FLIGHT",  "FLIGHT 4",  GameType::CheckPoints,       "Airliner7",    19,   0, 30, 16, "Drive bigger and\nfaster airplanes", ""},
    {"LANDING", "LANDING 1", GameType::FinalPosition,     "PLZ 104",       0,   0,  0, 16, "Make your fisrt landing",
        "Be carefull! Wish you a successfull landing!"},
    {"LANDING", "LANDING 2", GameType::FinalPosition,     "DHC-2 Beaver",  0,   0,  0, 16, "Fly over the airport,\nfly back and do landing",
        "Use flaps, use right speed and angle to do good landing"},
    {"LANDING", "LANDING 3", GameType::FinalPosition,     "Cessna 182",    0,   0,  0, 12, "Flight from small\nrunway to another\nsmall one",
        nullptr},
    {"LANDING", "LANDING 4", GameType::FinalPosition,     "Piper PA46",    0,   0, 90, 22, "Storm!\nlearn to steer the plane\nthrough the storm",
        nullptr},
};
// clang-format on

constexpr const char* kFirstGroup = "TAKEOFF";

// Holds a pointer rather than the catalog itself, so that the catalog can be destroyed and built
// again within one process.
std::unique_ptr<TrainingLevels>& slot() {
    static std::unique_ptr<TrainingLevels> catalog;
    return catalog;
}

}  // namespace

TrainingLevels& TrainingLevels::instance() {
    auto& catalog = slot();
    // The constructor is private, which std::make_unique could not call.
    if (!catalog) catalog.reset(new TrainingLevels());
    return *catalog;
}

// Destroys the catalog, so references from an earlier instance() call dangle; levels already
// handed out as shared pointers stay valid.
void TrainingLevels::resetInstanceForTests() { slot().reset(); }

// Only the name is preset here: getGroup() answers "TAKEOFF" while the working map is still empty.
TrainingLevels::TrainingLevels() : currentGroupName(kFirstGroup) {
    // Rows of one group are consecutive; a group is added once its rows are all in.
    LevelMap group;
    std::string groupName;
    auto closeGroup = [&] {
        // The first row also counts as a change of group, at a point where nothing has been
        // collected yet.
        if (group.empty()) return;
        if (!levelGroups.add(groupName, std::move(group))) {
            platform::Log::error("TrainingLevels: training group \"" + groupName + "\" is listed twice");
        }
        // The map was moved from, even when add() refused it, so a fresh one makes sure that the
        // next group starts empty.
        group = LevelMap();
    };
    int32_t id = 0;
    for (const TrainingRow& row : kTraining) {
        if (row.group != groupName) {
            closeGroup();
            groupName = row.group;
            // Ids restart with each group: "TAKEOFF 4" has id 3 and "FLIGHT 1" has id 0 again.
            id = 0;
        }
        auto level = levelFromRow(id++, row);
        level->title = row.group;
        // A std::string must not be built from a null pointer; for "LANDING 3" the hint therefore
        // stays unset.
        if (row.hintMessage1) level->hintMessage1 = row.hintMessage1;
        if (!group.add(row.name, std::move(level))) {
            platform::Log::error(std::string("TrainingLevels: duplicate training level name \"") + row.name + "\"");
        }
    }
    // The loop stores a group only when the next one begins, so the last group, "LANDING", would
    // be missing without this call.
    closeGroup();
}

void TrainingLevels::setGroup(std::string_view groupName) {
    const LevelMap* group = levelGroups.find(groupName);
    if (!group) {
        levels.clear();
        levelNameMap.clear();
        return;
    }
    // Copies names and shared pointers, not the levels themselves, so both maps refer to the same
    // records.
    levels = *group;
    // Has to follow the copy, since it numbers whatever the working map holds.
    createLevelNameMap();
    currentGroupName = std::string(groupName);
}

std::shared_ptr<const Level> TrainingLevels::getByIndex(int32_t index) const {
    return levelAtIndex(levels, levelNameMap, index);
}

void TrainingLevels::createLevelNameMap() { levelNameMap = numberLevels(levels); }
