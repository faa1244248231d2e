/*
 * Turns a constant table of missions into shared, read-only level records and answers lookups by
 * index. The catalog is built on the first instance() call: each row becomes a level whose id is
 * the row's position, and the finished map is then numbered from index to name. A lookup goes from
 * index to name and from name to level, so the name map has to be rebuilt whenever the level map
 * changes. The numbering and lookup functions hold no state of their own, which lets the training
 * catalog use them on its own maps.
 */
#include "missions/Levels.h"

#include <iterator>

#include "platform/diagnostics/Log.h"

namespace {

using GameType = Level::GameType;

// The rows of kMissions fill these fields by position, so a new or moved field needs the same
// change in every row; swapping two neighbouring fields of one type would still compile and
// silently exchange their values. levelFromRow() reads the fields by name, so those it uses must
// be spelled as in the training catalog's row type.
struct MissionRow {
    const char* name;
    GameType gameType;
    const char* vehicleName;
    int32_t neededCheckpointsCount;
    float gameTimeLimit;
    float checkPointTimeToAdd;
    float goodFinishTime;
    int32_t moneyAward;
    int32_t windPercent;
    int32_t dayHour;
    const char* description;
};

// The row's position is the mission's id. Times in seconds.
// clang-format off
constexpr MissionRow kMissions[] = {
    // name                     goal rule                     vehicle            needed limit  add  good  money   wind hour description
    {"1 - CheckPoints",         GameType::CheckPoints,       "PLZ 104",          10, 210,  0,  50,   3000,   1, 16, "Overcome an easy way"},
    {"2 - CheckPoints",         GameType::CheckPoints,       "DHC-2 Beaver",     11, 270,  0,  30,   4000,  30, 16, "Takeoff and\npass all checkpoints"},
    {"3 - Random CheckPoints",  GameType::RandomCheckPoints, "Piper PA46",        3,  50, 50,  20,   5000,   0, 16, "Overcome random\ncheckpoints"},
    {"4 - Random CheckPoints",  GameType::RandomCheckPoints, "Cessna 182",        5,  60, 80,  70,   7000,  20, 16, "Go through random\ncheckpoints 5 times"},
    {"5 - Landing",             GameType::FinalPosition,     "Airliner7",         0,   0,  0, 300,   9000,   0, 20, "Go to runway,\nmake takeoff and land\non another island"},
    {"6 - Landing",             GameType::FinalPosition,     "Beech Baron",       0,   0,  0, 260,  11000,   0,  9, "Fly to a far island\nand land on"},
    {"7 - CheckPoints",         GameType::CheckPoints,       "Airliner ATR 42",   0, 250,  0,  25,  14000,   0, 22, "Make turns on a\ngreat height "},
    {"8 - Random CheckPoints",  GameType::RandomCheckPoints, "Antonov An-22",     7,  65, 70,  30,  17000,  60, 19, "Overcome random\ncheckpints with big\nairplane"},
    {"9 - CheckPoints",         GameType::CheckPoints,       "Amphian",           0, 230,  0,  20,  21000,   0, 14, "Change the height\ndrastically"},
    {"10 - Landing",            GameType::FinalPosition,     "PLZ 104",           0,   0,  0, 540,  30000,   0, 19, "Pass a long way and\nland on small runway"},
    {"11 - CheckPoints",        GameType::CheckPoints,       "Beech Baron",      30, 220,  0,  30,  35000,  30, 14, "Pass the difficult way "},
    {"12 - Landing",            GameType::FinalPosition,     "Beech Baron",       0,   0,  0, 680,  40000,   0,  7, "Go throgh dangerous\n and get to finish on time"},
    {"13 - CheckPoints",        GameType::CheckPoints,       "Airliner ATR 42",  21, 300,  0,  25,  47000,  10,  9, "Let it snow"},
    {"14 - CheckPoints",        GameType::CheckPoints,       "Piper PA46",       13, 260,  0,  25,  15000,   5,  9, "Fly too IA,\nand perpare\nfor dangerous flight"},
    {"15 - CheckPoints",        GameType::CheckPoints,       "Piper PA46",        0, 295,  0,  20,  60000,  10, 12, "Perpare for\ndangerous flight"},
    {"16 - Landing",            GameType::FinalPosition,     "Airliner7",         0,   0,  0, 180,  65000,  11, 23, "Make a night trip from \nMeteor Station"},
    {"17 - Random CheckPoints", GameType::RandomCheckPoints, "Cessna 182",        5,  55, 50,  35,  70000,   0, 22, "Go through 5\nrandom checkpoints"},
    {"18 - Random CheckPoints", GameType::RandomCheckPoints, "Boeing 777",       10, 110, 45,  50,  85000,   0,  9, "Go through 10\nrandom checkpoints"},
    {"19 - Landing",            GameType::FinalPosition,     "Airbus A380",       0,   0,  0, 220,  75000,  11, 19, "With tourists reach\n to IA with\n new Airbus A380"},
    {"20 - CheckPoints",        GameType::CheckPoints,       "Piper PA46",       23, 140,  0,  35,  80000,   5,  9, "Make a circle\non Piper PA46"},
    {"21 - Random CheckPoints", GameType::RandomCheckPoints, "Piper PA46",        7,  40, 25,  30,  85000,  10,  6, "Go through 7\nrandom checkpoints"},
    {"22 - CheckPoints",        GameType::CheckPoints,       "Cessna 182",       36, 220,  0,  20,  90000,   5,  9, "Train your skill\n much hard jobs ahead"},
    {"23 - Landing",            GameType::FinalPosition,     "Antonov An-22",     0,   0,  0, 220,  95000,   5, 17, "Make an easy flight \n Prepare for hard ones "},
    {"24 - Random CheckPoints", GameType::RandomCheckPoints, "Airliner7",        10,  40, 45,  10, 100000,  10,  6, "Go through 10\nrandom checkpoints"},
    {"25 - CheckPoints",        GameType::CheckPoints,       "Beech Baron",      11,  30, 20,  30, 110000,  10, 11, "Go through\nStone Circle"},
    {"26 - CheckPoints",        GameType::CheckPoints,       "Beech Baron",      15,  40, 20,  20, 150000,  15, 15, "Show your skill"},
    // A landing with a count-down limit and bonus time per checkpoint, unlike the other landings.
    {"27 - Landing",            GameType::FinalPosition,     "Boeing 777",        6,  30, 35, 100,      0,  50,  2, "Save passangers \nand land plane "},
    {"28 - CheckPoints",        GameType::CheckPoints,       "Boeing 777",       19, 240,  0,  15, 250000,  10, 10, "You a hero!\n return for your award"},
    {"29 - CheckPoints",        GameType::CheckPoints,       "Eurofighter",      30, 220,  0,  15,  50000,  10, 14, "Try your skills\n Eurofigher wait's"},
    {"30 - Landing",            GameType::FinalPosition,     "Eurofighter",      25,   0,  0, 280, 150000,  10, 18, "Try Eurofigher\none more time!"},
};
// clang-format on

}  // namespace

// Numbers by position alone and never looks at a level's own id: in the mission catalog "1 -
// CheckPoints" gets 0 and "30 - Landing" gets 29. The result holds copies of the names, so it does
// not follow later changes to the level map.
std::map<int32_t, std::string> numberLevels(const LevelMap& levels) {
    std::map<int32_t, std::string> names;
    int32_t index = 0;
    for (const auto& entry : levels) names.emplace(index++, entry.first);
    return names;
}

// Takes two steps, for example index 4 to "5 - Landing" and from there to the level with id 4. An
// index without a name, such as -1 or one past the end, gives an empty pointer.
std::shared_ptr<const Level> levelAtIndex(const LevelMap& levels, const std::map<int32_t, std::string>& names,
                                          int32_t index) {
    const auto name = names.find(index);
    if (name == names.end()) return nullptr;
    // The result points at the map's own shared pointer and is null when the name map still lists
    // a name that the level map no longer holds.
    const auto* level = levels.find(name->second);
    // Returning a copy of the shared pointer gives the caller a share in the level, which
    // therefore stays alive even if the map is cleared afterwards.
    return level ? *level : nullptr;
}

// The local static is constructed on the first call and lives until the program ends, so the
// returned reference can be kept.
Levels& Levels::instance() {
    static Levels catalog;
    return catalog;
}

// Every field must be set before the level goes into the map: the map stores pointers to const
// levels, and the move leaves the local pointer empty.
Levels::Levels() {
    for (int32_t id = 0; id < static_cast<int32_t>(std::size(kMissions)); ++id) {
        const MissionRow& row = kMissions[id];
        // Fills the fields both catalogs share; the three assignments after it add what only
        // mission rows carry.
        auto level = levelFromRow(id, row);
        level->moneyAward = row.moneyAward;
        level->checkPointTimeToAdd = row.checkPointTimeToAdd;
        level->goodFinishTime = row.goodFinishTime;
        // A second row under one name would shift every later index away from its id.
        if (!levels.add(row.name, std::move(level))) {
            // The duplicate is logged and dropped while the loop goes on with the next id. If the
            // row with id 5 repeated an earlier name, the row with id 6 would end up at index 5.
            platform::Log::error(std::string("Levels: duplicate mission name \"") + row.name + "\"");
        }
    }
    // Runs after the loop because it numbers the finished map; until then getByIndex() finds
    // nothing.
    createLevelNameMap();
}

std::shared_ptr<const Level> Levels::getByIndex(int32_t index) const { return levelAtIndex(levels, levelNameMap, index); }

// Replaces the whole name map, so repeating the call with unchanged levels gives the same
// numbering.
void Levels::createLevelNameMap() { levelNameMap = numberLevels(levels); }
