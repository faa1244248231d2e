#include "missions/GoalRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/diagnostics/Log.h"
#include "support/LogCapture.h"

namespace {

using GameType = Level::GameType;

// Stands where the game manager stands: keeps the timer and the progress text, and marks the
// flight finished on a win or a death, as the game manager does.
class FlightRecorder : public GoalRuleHost {
public:
    Level level{0, "test level", GameType::CheckPoints};
    float time = 0.0f;
    std::string info;
    bool finished = false;
    int wins = 0;
    int chimes = 0;
    std::vector<DeathReason> deaths;

    const Level* currentLevel() const override { return &level; }
    float timerTime() const override { return time; }
    void setCheckPointInfo(std::string text) override { info = std::move(text); }
    bool isGameFinished() const override { return finished; }
    void doWinAction() override {
        ++wins;
        finished = true;
    }
    void doDeathAction(DeathReason reason) override {
        deaths.push_back(reason);
        finished = true;
    }
    void playCheckPointSound() override { ++chimes; }
};

using testing_support::LogCapture;

std::unique_ptr<AbstractType> started(GameType type, FlightRecorder& flight) {
    flight.level.gameType = type;
    auto rule = createGoalRule(type, flight);
    if (rule) rule->gameStart();
    return rule;
}

const GameType kCountDownRules[] = {GameType::CheckPoints, GameType::RandomCheckPoints};

TEST(GoalRulesTest, StarRatingsAtAndAroundEachThreshold) {
    const struct {
        bool countsUp;  // false: rated by the time left (both checkpoint rules); true: by the time used (finish)
        float good;
        float timer;
        int stars;
    } cases[] = {
        // Time left, 30 s reference: 3 down to 30 s, 2 down to 24 s (80 %), 1 while any is left.
        {false, 30, 31, 3}, {false, 30, 30, 3}, {false, 30, 29.9f, 2}, {false, 30, 24, 2},
        {false, 30, 23.9f, 1}, {false, 30, 0.01f, 1}, {false, 30, 0, 0}, {false, 30, -0.5f, 0},
        {false, 50, 50, 3}, {false, 50, 40, 2}, {false, 50, 39.9f, 1},
        // Without a reference time a count-down level keeps every star, even at 0.
        {false, 0, 0, 3}, {false, 0, 500, 3},
        // Time used, 100 s reference: 3 up to 100 s, 2 up to 140 s, 1 up to 170 s.
        {true, 100, 0, 3}, {true, 100, 100, 3}, {true, 100, 100.1f, 2}, {true, 100, 140, 2},
        {true, 100, 140.1f, 1}, {true, 100, 170, 1}, {true, 100, 170.1f, 0},
        {true, 300, 300, 3}, {true, 300, 420, 2}, {true, 300, 420.1f, 1}, {true, 300, 510, 1}, {true, 300, 510.1f, 0},
        // Without a reference time there is no time to beat: every landing keeps its stars.
        {true, 0, 0, 3}, {true, 0, 0.02f, 3}, {true, 0, 900, 3},
    };
    for (const auto& c : cases) {
        std::vector<GameType> rules;
        if (c.countsUp) {
            rules = {GameType::FinalPosition};
        } else {
            rules.assign(std::begin(kCountDownRules), std::end(kCountDownRules));
        }
        for (GameType type : rules) {
            SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(type) << ", reference " << c.good
                                            << " s, timer " << c.timer << " s");
            FlightRecorder flight;
            flight.level.goodFinishTime = c.good;
            flight.time = c.timer;
            EXPECT_EQ(started(type, flight)->calculateLevelStars(), c.stars);
        }
    }

    // A rule without goal never loses a star.
    FlightRecorder flight;
    flight.level.goodFinishTime = 30;
    flight.time = -1;
    EXPECT_EQ(FreeType(flight).calculateLevelStars(), 3);
}

// The level timer reports a time-out on every frame while the rating stands at 0.
TEST(GoalRulesTest, ARatingOfZeroEndsTheLevelByTimeOnce) {
    const struct {
        GameType type;
        float good;
        float limit;  // the level's time limit; the timer counts down from it when set
        float timer;
        bool dies;
    } cases[] = {
        {GameType::CheckPoints, 30, 210, 0, true},
        {GameType::RandomCheckPoints, 50, 50, 0, true},
        {GameType::FinalPosition, 100, 0, 170.1f, true},
        // No reference time, but a time limit that ran out (the night takeoff): out of time all the same.
        {GameType::CheckPoints, 0, 420, 0, true},
        {GameType::RandomCheckPoints, 0, 60, 0, true},
        {GameType::FinalPosition, 0, 30, 0, true},
        // A landing timed against the clock it counts down (30 s, 100 s reference).
        {GameType::FinalPosition, 100, 30, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.type) << ", reference " << c.good << " s, limit "
                                        << c.limit << " s");
        FlightRecorder flight;
        flight.level.goodFinishTime = c.good;
        flight.level.gameTimeLimit = c.limit;
        flight.time = c.timer;
        auto rule = started(c.type, flight);
        ASSERT_EQ(rule->calculateLevelStars(), 0);
        for (int frame = 0; frame < 5; ++frame) rule->timerFinished();
        EXPECT_EQ(flight.deaths, c.dies ? std::vector<DeathReason>{DeathReason::TIME} : std::vector<DeathReason>{});
        EXPECT_EQ(flight.wins, 0);
    }

    // Without a limit or a reference time nothing runs out: the level is flown untimed (the
    // timer reports a time-out only at a rating of 0).
    for (GameType type : {GameType::CheckPoints, GameType::RandomCheckPoints, GameType::FinalPosition}) {
        FlightRecorder untimed;
        untimed.time = type == GameType::FinalPosition ? 600.0f : 0.0f;
        EXPECT_EQ(started(type, untimed)->calculateLevelStars(), 3) << static_cast<int>(type);
    }
    FlightRecorder landing;
    landing.time = 600.0f;
    started(GameType::FinalPosition, landing)->timerFinished();
    EXPECT_TRUE(landing.deaths.empty()) << "a landing without a reference time or a limit never kills";
}

TEST(GoalRulesTest, CheckPointsRuleWinsWhenEveryRegisteredCheckpointIsPassed) {
    LogCapture log;
    FlightRecorder flight;
    flight.level.goodFinishTime = 30;
    flight.time = 40;
    auto rule = started(GameType::CheckPoints, flight);
    for (int i = 0; i < 3; ++i) rule->registerCheckpoint();
    EXPECT_EQ(flight.info, "0/3");

    rule->enterPositionEvent("checkpoint");
    rule->enterPositionEvent("checkpoint");
    for (std::string_view ignored : {"finish", "Checkpoint", ""}) rule->enterPositionEvent(ignored);
    EXPECT_EQ(flight.info, "2/3");
    EXPECT_EQ(flight.wins, 0);

    rule->enterPositionEvent("checkpoint");
    EXPECT_EQ(flight.info, "3/3");
    EXPECT_EQ(flight.wins, 1);
    EXPECT_EQ(flight.chimes, 3) << "a chime for each counted checkpoint, none for the ignored reports";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "you won: 3 stars"), log.lines.end());

    // A level that placed no checkpoint is won by the first one passed.
    FlightRecorder empty;
    auto unregistered = started(GameType::CheckPoints, empty);
    unregistered->enterPositionEvent("checkpoint");
    EXPECT_EQ(empty.info, "1/0");
    EXPECT_EQ(empty.wins, 1);
}

TEST(GoalRulesTest, RandomCheckPointsRuleWinsOnTheNeededCount) {
    FlightRecorder flight;
    flight.level.neededCheckpointsCount = 3;
    auto rule = started(GameType::RandomCheckPoints, flight);
    EXPECT_EQ(flight.info, "0/3");
    rule->registerCheckpoint();  // the chain is endless; only the needed count matters
    rule->enterPositionEvent("finish");
    rule->enterPositionEvent("checkpoint");
    rule->enterPositionEvent("checkpoint");
    EXPECT_EQ(flight.info, "2/3");
    EXPECT_EQ(flight.wins, 0);
    rule->enterPositionEvent("checkpoint");
    EXPECT_EQ(flight.info, "3/3");
    EXPECT_EQ(flight.wins, 1);
    EXPECT_EQ(flight.chimes, 3);
}

TEST(GoalRulesTest, FinalPositionRuleWinsAtTheFinishOnceEveryCheckpointIsPassed) {
    FlightRecorder flight;
    auto rule = started(GameType::FinalPosition, flight);
    rule->registerCheckpoint();
    rule->registerCheckpoint();
    EXPECT_EQ(flight.info, "0/2");
    rule->enterPositionEvent("finish");
    rule->enterPositionEvent("checkpoint");
    EXPECT_EQ(flight.info, "1/2");
    rule->enterPositionEvent("finish");
    EXPECT_EQ(flight.wins, 0);
    rule->enterPositionEvent("checkpoint");
    EXPECT_EQ(flight.info, "2/2");
    EXPECT_EQ(flight.wins, 0) << "passing the last checkpoint is not reaching the finish";
    rule->enterPositionEvent("finish");
    EXPECT_EQ(flight.wins, 1);
    EXPECT_EQ(flight.chimes, 2) << "the finish itself has no checkpoint chime";

    FlightRecorder direct;
    started(GameType::FinalPosition, direct)->enterPositionEvent("finish");
    EXPECT_EQ(direct.wins, 1) << "with no checkpoint placed the finish wins at once";
}

// The finish zone reports every frame the aircraft rests in it, checkpoints may still be flown
// through while the death page is coming, and the timer may still report a time-out.
TEST(GoalRulesTest, AFinishedFlightIsNeverEndedAgain) {
    for (GameType type : {GameType::CheckPoints, GameType::RandomCheckPoints, GameType::FinalPosition}) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::string_view goal = type == GameType::FinalPosition ? "finish" : "checkpoint";

        FlightRecorder crashed;
        crashed.level.neededCheckpointsCount = 1;
        crashed.level.goodFinishTime = 30;
        auto rule = started(type, crashed);
        crashed.finished = true;  // destroyed in a crash
        rule->enterPositionEvent(goal);
        rule->timerFinished();
        EXPECT_EQ(crashed.wins, 0) << "no win after a death";
        EXPECT_TRUE(crashed.deaths.empty());

        FlightRecorder won;
        won.level.neededCheckpointsCount = 1;
        won.level.goodFinishTime = 30;
        won.time = 40;
        rule = started(type, won);
        for (int frame = 0; frame < 3; ++frame) rule->enterPositionEvent(goal);
        rule->timerFinished();
        EXPECT_EQ(won.wins, 1);
        EXPECT_TRUE(won.deaths.empty()) << "no time-out after a win";
    }
}

TEST(GoalRulesTest, EachGoalTypeGetsItsRule) {
    FlightRecorder flight;
    EXPECT_TRUE(dynamic_cast<CheckPointsType*>(createGoalRule(GameType::CheckPoints, flight).get()));
    EXPECT_TRUE(dynamic_cast<RandomCheckPointsType*>(createGoalRule(GameType::RandomCheckPoints, flight).get()));
    EXPECT_TRUE(dynamic_cast<FinalPositionType*>(createGoalRule(GameType::FinalPosition, flight).get()));
    EXPECT_FALSE(createGoalRule(static_cast<GameType>(3), flight));
}

}  // namespace
