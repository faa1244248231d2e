/*
 * Checks the mission catalog and the training catalog against a hand-written table of the values
 * each level is meant to hold, then checks how lookups behave at the edges. Missions are found by
 * index alone, while training levels are found by index within the group chosen last, so a
 * training lookup needs setGroup first. That choice lives in a shared instance, which the fixture
 * resets around each test. Failed lookups are expected to come back as an empty pointer, so a
 * result is asserted before it is read wherever the catalog itself is in question.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "missions/Level.h"
#include "missions/Levels.h"
#include "missions/TrainingLevels.h"

namespace {

using GameType = Level::GameType;

// Only TrainingLevels is reset, because the tests change its chosen group; Levels is only read
// here and carries nothing from one test to the next.
class LevelCatalogTest : public ::testing::Test {
protected:
    // Another test in the same process may have left a group chosen, and
    // TrainingLevelsAnswerOnlyWithinTheChosenGroup starts by expecting that none is.
    void SetUp() override { TrainingLevels::resetInstanceForTests(); }
    void TearDown() override { TrainingLevels::resetInstanceForTests(); }
};

// Rows fill this struct by position, and seven of the fields are neighbouring numbers, so two
// swapped columns still compile and only show as a failed comparison. The first row's 10, 210, 0,
// 50, 3000, 1, 16 reads as 10 checkpoints, a limit of 210, nothing added per checkpoint, a good
// time of 50, an award of 3000, wind 1 and hour 16.
struct ExpectedLevel {
    // When set, this is both the key handed to setGroup and the title the level must carry.
    const char* group;  // nullptr: a mission
    // Serves as the lookup index and as the expected id. It runs from 0 to 29 for missions and
    // starts again at 0 in each training group.
    int32_t id;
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
    const char* hintMessage1;  // nullptr: no hint, unlike ""
};

// clang-format off
const ExpectedLevel kExpected[] = {
    {nullptr, 0, "1 - CheckPoints", GameType::CheckPoints, "PLZ 104", 10, 210, 0, 50, 3000, 1, 16, "Overcome an easy way", nullptr},
    {nullptr, 1, "2 - CheckPoints", GameType::CheckPoints, "DHC-2 Beaver", 11, 270, 0, 30, 4000, 30, 16, "Takeoff and\npass all checkpoints", nullptr},
    {nullptr, 2, "3 - Random CheckPoints", GameType::RandomCheckPoints, "Piper PA46", 3, 50, 50, 20, 5000, 0, 16, "Overcome random\ncheckpoints", nullptr},
    {nullptr, 3, "4 - Random CheckPoints", GameType::RandomCheckPoints, "Cessna 182", 5, 60, 80, 70, 7000, 20, 16, "Go through random\ncheckpoints 5 times", nullptr},
    {nullptr, 4, "5 - Landing", GameType::FinalPosition, "Airliner7", 0, 0, 0, 300, 9000, 0, 20, "Go to runway,\nmake takeoff and land\non another island", nullptr},
    {nullptr, 5, "6 - Landing", GameType::FinalPosition, "Beech Baron", 0, 0, 0, 260, 11000, 0, 9, "Fly to a far island\nand land on", nullptr},
    {nullptr, 6, "7 - CheckPoints", GameType::CheckPoints, "Airliner ATR 42", 0, 250, 0, 25, 14000, 0, 22, "Make turns on a\ngreat height ", nullptr},
    {nullptr, 7, "8 - Random CheckPoints", GameType::RandomCheckPoints, "Antonov An-22", 7, 65, 70, 30, 17000, 60, 19, "Overcome random\ncheckpints with big\nairplane", nullptr},
    {nullptr, 8, "9 - CheckPoints", GameType::CheckPoints, "Amphian", 0, 230, 0, 20, 21000, 0, 14, "Change the height\ndrastically", nullptr},
    {nullptr, 9, "10 - Landing", GameType::FinalPosition, "PLZ 104", 0, 0, 0, 540, 30000, 0, 19, "Pass a long way and\nland on small runway", nullptr},
    {nullptr, 10, "11 - CheckPoints", GameType::CheckPoints, "Beech Baron", 30, 220, 0, 30, 35000, 30, 14, "Pass the difficult way ", nullptr},
    {nullptr, 11, "12 - Landing", GameType::FinalPosition, "Beech Baron", 0, 0, 0, 680, 40000, 0, 7, "Go throgh dangerous\n and get to finish on time", nullptr},
    {nullptr, 12, "13 - CheckPoints", GameType::CheckPoints, "Airliner ATR 42", 21, 300, 0, 25, 47000, 10, 9, "Let it snow", nullptr},
    {nullptr, 13, "14 - CheckPoints", GameType::CheckPoints, "Piper PA46", 13, 260, 0, 25, 15000, 5, 9, "Fly too IA,\nand perpare\nfor dangerous flight", nullptr},
    {nullptr, 14, "15 - CheckPoints", GameType::CheckPoints, "Piper PA46", 0, 295, 0, 20, 60000, 10, 12, "Perpare for\ndangerous flight", nullptr},
    {nullptr, 15, "16 - Landing", GameType::FinalPosition, "Airliner7", 0, 0, 0, 180, 65000, 11, 23, "Make a night trip from \nMeteor Station", nullptr},
    {nullptr, 16, "17 - Random CheckPoints", GameType::RandomCheckPoints, "Cessna 182", 5, 55, 50, 35, 70000, 0, 22, "Go through 5\nrandom checkpoints", nullptr},
    {nullptr, 17, "18 - Random CheckPoints", GameType::RandomCheckPoints, "Boeing 777", 10, 110, 45, 50, 85000, 0, 9, "Go through 10\nrandom checkpoints", nullptr},
    {nullptr, 18, "19 - Landing", GameType::FinalPosition, "Airbus A380", 0, 0, 0, 220, 75000, 11, 19, "With tourists reach\n to IA with\n new Airbus A380", nullptr},
    {nullptr, 19, "20 - CheckPoints", GameType::CheckPoints, "Piper PA46", 23, 140, 0, 35, 80000, 5, 9, "Make a circle\non Piper PA46", nullptr},
    {nullptr, 20, "21 - Random CheckPoints", GameType::RandomCheckPoints, "Piper PA46", 7, 40, 25, 30, 85000, 10, 6, "Go through 7\nrandom checkpoints", nullptr},
    {nullptr, 21, "22 - CheckPoints", GameType::CheckPoints, "Cessna 182", 36, 220, 0, 20, 90000, 5, 9, "Train your skill\n much hard jobs ahead", nullptr},
    {nullptr, 22, "23 - Landing", GameType::FinalPosition, "Antonov An-22", 0, 0, 0, 220, 95000, 5, 17, "Make an easy flight \n Prepare for hard ones ", nullptr},
    {nullptr, 23, "24 - Random CheckPoints", GameType::RandomCheckPoints, "Airliner7", 10, 40, 45, 10, 100000, 10, 6, "Go through 10\nrandom checkpoints", nullptr},
    {nullptr, 24, "25 - CheckPoints", GameType::CheckPoints, "Beech Baron", 11, 30, 20, 30, 110000, 10, 11, "Go through\nStone Circle", nullptr},
    {nullptr, 25, "26 - CheckPoints", GameType::CheckPoints, "Beech Baron", 15, 40, 20, 20, 150000, 15, 15, "Show your skill", nullptr},
    {nullptr, 26, "27 - Landing", GameType::FinalPosition, "Boeing 777", 6, 30, 35, 100, 0, 50, 2, "Save passangers \nand land plane ", nullptr},
    {nullptr, 27, "28 - CheckPoints", GameType::CheckPoints, "Boeing 777", 19, 240, 0, 15, 250000, 10, 10, "You a hero!\n return for your award", nullptr},
    {nullptr, 28, "29 - CheckPoints", GameType::CheckPoints, "Eurofighter", 30, 220, 0, 15, 50000, 10, 14, "Try your skills\n Eurofigher wait's", nullptr},
    {nullptr, 29, "30 - Landing", GameType::FinalPosition, "Eurofighter", 25, 0, 0, 280, 150000, 10, 18, "Try Eurofigher\none more time!", nullptr},
    {"TAKEOFF", 0, "TAKEOFF 1", GameType::CheckPoints, "PLZ 104", 0, 0, 0, 0, 0, 0, 15, "Do first takeoff", "Turn engine on,\nget speed, takeoff!"},
    {"TAKEOFF", 1, "TAKEOFF 2", GameType::CheckPoints, "DHC-2 Beaver", 0, 0, 0, 0, 0, 0, 14, "Go to runway from\nhangar and do takeoff", "Don't damage\nyour plane"},
    {"TAKEOFF", 2, "TAKEOFF 3", GameType::CheckPoints, "Piper PA46", 0, 420, 0, 0, 0, 0, 22, "Do takeoff at night\nfrom small runway", "Don't damage\nyour plane"},
    {"TAKEOFF", 3, "TAKEOFF 4", GameType::CheckPoints, "Airbus A380", 0, 420, 0, 0, 0, 0, 20, "Go to runway and\nascend 1km", "Don't damage\nyour plane"},
    {"FLIGHT", 0, "FLIGHT 1", GameType::RandomCheckPoints, "PLZ 104", 3, 0, 0, 0, 0, 0, 16, "Do first turns\nin the air", ""},
    {"FLIGHT", 1, "FLIGHT 2", GameType::RandomCheckPoints, "Beech Baron", 3, 0, 0, 0, 0, 0, 5, "Teach do control\nthe height", ""},
    {"FLIGHT", 2, "FLIGHT 3", GameType::CheckPoints, "PLZ 104", 22, 0, 0, 0, 0, 0, 8, "Implement previous\nlearnings", ""},
    {"FLIGHT", 3, "FLIGHT 4", GameType::CheckPoints, "Airliner7", 19, 0, 0, 0, 0, 30, 16, "Drive bigger and\nfaster airplanes", ""},
    {"LANDING", 0, "LANDING 1", GameType::FinalPosition, "PLZ 104", 0, 0, 0, 0, 0, 0, 16, "Make your fisrt landing", "Be carefull! Wish you a successfull landing!"},
    {"LANDING", 1, "LANDING 2", GameType::FinalPosition, "DHC-2 Beaver", 0, 0, 0, 0, 0, 0, 16, "Fly over the airport,\nfly back and do landing", "Use flaps, use right speed and angle to do good landing"},
    {"LANDING", 2, "LANDING 3", GameType::FinalPosition, "Cessna 182", 0, 0, 0, 0, 0, 0, 12, "Flight from small\nrunway to another\nsmall one", nullptr},
    {"LANDING", 3, "LANDING 4", GameType::FinalPosition, "Piper PA46", 0, 0, 0, 0, 0, 90, 22, "Storm!\nlearn to steer the plane\nthrough the storm", nullptr},
};
// clang-format on

std::shared_ptr<const Level> find(const ExpectedLevel& row) {
    // Missions never touch the training state, whereas the other branch leaves its group chosen
    // after it returns.
    if (!row.group) return Levels::instance().getByIndex(row.id);
    // The group has to be chosen before the lookup, because index 0 alone could mean TAKEOFF 1,
    // FLIGHT 1 or LANDING 1.
    TrainingLevels::instance().setGroup(row.group);
    return TrainingLevels::instance().getByIndex(row.id);
}

TEST_F(LevelCatalogTest, EveryLevelHoldsItsDesignedValuesAtItsIndex) {
    for (const ExpectedLevel& row : kExpected) {
        // The same checks run for each row, so the trace is what tells a failure in one level from
        // a failure in another.
        SCOPED_TRACE(row.name);
        const auto level = find(row);
        // The checks below read through the pointer, so a missing level ends the test here and the
        // rows after it are not examined.
        ASSERT_TRUE(level);
        EXPECT_EQ(level->id, row.id);
        EXPECT_EQ(level->name, row.name);
        EXPECT_EQ(level->gameType, row.gameType);
        EXPECT_EQ(level->vehicleName, row.vehicleName);
        EXPECT_EQ(level->neededCheckpointsCount, row.neededCheckpointsCount);
        // Float fields are compared exactly, which works because the table holds whole numbers
        // small enough for a float to represent without rounding. A fractional value would call
        // for EXPECT_FLOAT_EQ.
        EXPECT_EQ(level->gameTimeLimit, row.gameTimeLimit);
        EXPECT_EQ(level->checkPointTimeToAdd, row.checkPointTimeToAdd);
        EXPECT_EQ(level->goodFinishTime, row.goodFinishTime);
        EXPECT_EQ(level->moneyAward, row.moneyAward);
        EXPECT_EQ(level->windPercent, row.windPercent);
        EXPECT_EQ(level->dayHour, row.dayHour);
        EXPECT_EQ(level->description, row.description);
        EXPECT_EQ(level->title, row.group ? std::optional<std::string>(row.group) : std::nullopt);
        // An empty hint and an absent hint are different results: FLIGHT 1 has "" and must hold an
        // empty string, while LANDING 3 has nullptr and must hold no value at all.
        EXPECT_EQ(level->hintMessage1, row.hintMessage1 ? std::optional<std::string>(row.hintMessage1) : std::nullopt);
        // These last three fields have no column in the table because one value is expected of
        // every level. A level that departs from it needs a new column.
        EXPECT_EQ(level->hintMessage2, std::nullopt);
        EXPECT_EQ(level->scene, std::nullopt);
        EXPECT_EQ(level->neededStarsCount, 0);
    }

    // Nothing beyond the table: thirty missions, then three groups of four in play order.
    EXPECT_EQ(Levels::instance().getLevelCount(), 30);
    EXPECT_EQ(Levels::instance().getLevels().size(), 30u);
    std::vector<std::string> groups;
    // Group names are collected in the order the container yields them, so the comparison after
    // the loop checks their order as well as their presence.
    for (const auto& [name, levels] : TrainingLevels::instance().getLevelGroups()) {
        groups.push_back(name);
        EXPECT_EQ(levels.size(), 4u) << name;
    }
    // A container sorted by name would give FLIGHT, LANDING, TAKEOFF and fail here.
    EXPECT_EQ(groups, (std::vector<std::string>{"TAKEOFF", "FLIGHT", "LANDING"}));
}

TEST_F(LevelCatalogTest, MissionIndicesOutsideTheCatalogFindNothing) {
    // Valid indices are 0 to 29, so -1 and 30 sit just outside each end, and the two integer
    // limits catch index arithmetic that would overflow or wrap.
    for (int32_t index : {-1, 30, 31, INT_MIN, INT_MAX}) EXPECT_FALSE(Levels::instance().getByIndex(index)) << index;
    // The map that walks the catalog in order numbers it the same way.
    int32_t index = 0;
    // Ids must come up as 0, 1, 2 and so on. Sorting by name would break this at the second step,
    // where "10 - Landing" with id 9 would follow "1 - CheckPoints".
    for (const auto& [name, level] : Levels::instance().getLevels()) EXPECT_EQ(level->id, index++) << name;
}

TEST_F(LevelCatalogTest, TrainingLevelsAnswerOnlyWithinTheChosenGroup) {
    TrainingLevels& training = TrainingLevels::instance();
    // The name reads TAKEOFF even though no levels are loaded yet, so getGroup alone does not tell
    // whether a group has been chosen.
    EXPECT_EQ(training.getGroup(), "TAKEOFF");
    EXPECT_FALSE(training.getByIndex(0)) << "no group is chosen before the first setGroup";
    EXPECT_TRUE(training.getLevels().empty());

    training.setGroup("FLIGHT");
    EXPECT_EQ(training.getGroup(), "FLIGHT");
    // Kept until the end of the test, where it is read again after the group has changed.
    const auto flight1 = training.getByIndex(0);
    ASSERT_TRUE(flight1);
    EXPECT_EQ(flight1->name, "FLIGHT 1");
    EXPECT_EQ(training.getLevels().size(), 4u);
    // With four levels in the group, 3 is the last valid index and 4 the first one past it.
    EXPECT_FALSE(training.getByIndex(4));
    EXPECT_FALSE(training.getByIndex(-1));

    // "Free" is what the game manager asks for when no group was chosen.
    for (const char* unknown : {"Free", "", "flight"}) {
        SCOPED_TRACE(unknown);
        // Each pass starts again from a filled group. Without this line the second and third names
        // would be tried on an already empty selection and would prove nothing.
        training.setGroup("FLIGHT");
        // An unknown name empties the selection but does not replace the stored group name. The
        // lowercase "flight" shows that names are matched with regard to case.
        training.setGroup(unknown);
        for (int32_t index = 0; index < 4; ++index) EXPECT_FALSE(training.getByIndex(index)) << index;
        EXPECT_TRUE(training.getLevels().empty());
        EXPECT_TRUE(training.getLevelNameMap().empty());
        EXPECT_EQ(training.getGroup(), "FLIGHT") << "the last group name stays";
    }

    // A level handed out stays what it was when the group changes under it.
    training.setGroup("LANDING");
    EXPECT_EQ(flight1->name, "FLIGHT 1");
    // Index 0 now answers from the new group, while the pointer taken earlier still reads FLIGHT
    // 1.
    EXPECT_EQ(training.getByIndex(0)->name, "LANDING 1");
}

TEST_F(LevelCatalogTest, TypeDescriptionsNameTheGoalType) {
    // Index 4 is the fifth mission. The name is checked first so that a reordered catalog is
    // reported as such and not as a wrong type description.
    const auto landing = Levels::instance().getByIndex(4);
    ASSERT_TRUE(landing);
    EXPECT_EQ(landing->name, "5 - Landing");
    // Without an argument the level describes its own goal type.
    EXPECT_EQ(landing->getTypeDescription(), "FinalPosition");

    // With an argument the answer depends on the type passed in and not on the level asked: this
    // landing mission must still answer "CheckPoints" for CheckPoints. The values 3 and -1 match
    // none of the named types and must give an empty string.
    const struct {
        GameType type;
        const char* description;
    } cases[] = {
        {GameType::CheckPoints, "CheckPoints"},
        {GameType::RandomCheckPoints, "RandomCheckPoints"},
        {GameType::FinalPosition, "FinalPosition"},
        {static_cast<GameType>(3), ""},
        {static_cast<GameType>(-1), ""},
    };
    for (const auto& c : cases) {
        // The number is printed because the last two cases both expect an empty text and would
        // otherwise look alike in a failure.
        EXPECT_EQ(landing->getTypeDescription(c.type), c.description) << static_cast<int>(c.type);
    }
}

}  // namespace
