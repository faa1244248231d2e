#pragma once
// The goal rules of missions and training levels. One rule object judges one flight: it counts
// the level's checkpoints, decides when the level is won, turns the level timer into a star
// rating (0 to 3) and decides what running out of time means. The rule is chosen by the level's
// goal type (createGoalRule); whoever starts the flight installs it and calls gameStart() once.
//
// A rule never ends a flight that has already ended: once the host reports the game finished
// (won, crashed or timed out) a late checkpoint cannot turn a death into a win, and the repeated
// time-out reports the level timer sends while the rating stays at 0 kill only once.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/SharedTypes.h"
#include "missions/Level.h"

// What a rule reads from and does to the flight it judges. The game manager is the host in the
// game; it keeps the timer, shows the progress text and carries out win and death.
class GoalRuleHost {
public:
    virtual ~GoalRuleHost() = default;

    // The level being flown; none makes every level value read as 0.
    virtual const Level* currentLevel() const = 0;
    // Seconds on the level timer: time left when it counts down, time used when it counts up.
    virtual float timerTime() const = 0;
    // The checkpoint progress shown on the pilot panel, "passed/total".
    virtual void setCheckPointInfo(std::string text) = 0;
    // True once the flight has been won or lost.
    virtual bool isGameFinished() const = 0;
    virtual void doWinAction() = 0;
    virtual void doDeathAction(DeathReason reason) = 0;
    // The chime of a counted checkpoint; the host knows where the game's sounds are.
    virtual void playCheckPointSound() = 0;
};

// A rule without goal: nothing is counted, nothing ends the level and the rating stays at 3.
class AbstractType {
public:
    explicit AbstractType(GoalRuleHost& host) : host(host) {}
    virtual ~AbstractType() = default;
    AbstractType(const AbstractType&) = delete;
    AbstractType& operator=(const AbstractType&) = delete;

    // Once, when the rule is installed.
    virtual void gameStart() {}
    // Wins the level when its condition holds.
    virtual void checkWin() {}
    // The level timer reports that no star is left.
    virtual void timerFinished() {}
    // A checkpoint of the level announces itself, before any is passed.
    virtual void registerCheckpoint() {}
    // The aircraft reached a level position: "checkpoint" or "finish"; anything else is ignored.
    virtual void enterPositionEvent(std::string_view info) { (void)info; }
    // The current rating, 0 to 3.
    virtual int32_t calculateLevelStars() { return 3; }

protected:
    float goodFinishTime() const;
    int32_t neededCheckpointsCount() const;
    void writeProgress(int32_t passed, int32_t total);
    // A level with a time limit whose timer stands at 0: no star is left, whatever the
    // reference time says.
    bool timeRanOut() const;
    // Win and time-out go through these, so that a finished flight is never ended twice.
    void win();
    void dieOfTime();

    GoalRuleHost& host;
};

// Every checkpoint the level placed must be passed; rated by the time left.
class CheckPointsType : public AbstractType {
public:
    using AbstractType::AbstractType;
    void checkWin() override;
    void timerFinished() override;
    void registerCheckpoint() override;
    void enterPositionEvent(std::string_view info) override;
    int32_t calculateLevelStars() override;

protected:
    int32_t registeredCheckpointsCount = 0;
    int32_t passedCheckpointsCount = 0;
};

// Checkpoints appear one after another; the level's neededCheckpointsCount of them win. Rated
// by the time left.
class RandomCheckPointsType : public AbstractType {
public:
    using AbstractType::AbstractType;
    void gameStart() override;
    void checkWin() override;
    void timerFinished() override;
    void enterPositionEvent(std::string_view info) override;
    int32_t calculateLevelStars() override;

protected:
    int32_t passedCheckpointsCount = 0;
};

// Reach the finish after passing every checkpoint on the way (at once when the level placed
// none). Rated by the time used; a level without a reference time has no time to beat and keeps
// its three stars, and ends by time only when it has a time limit that ran out.
class FinalPositionType : public AbstractType {
public:
    using AbstractType::AbstractType;
    void checkWin() override;
    void timerFinished() override;
    void registerCheckpoint() override;
    void enterPositionEvent(std::string_view info) override;
    int32_t calculateLevelStars() override;

protected:
    int32_t registeredCheckpointsCount = 0;
    int32_t passedCheckpointsCount = 0;
};

// Free flight inside the mission machinery: no goal at all.
class FreeType : public AbstractType {
public:
    using AbstractType::AbstractType;
};

// The rule for a goal type; none for a value outside the enumeration. gameStart() is not called.
std::unique_ptr<AbstractType> createGoalRule(Level::GameType gameType, GoalRuleHost& host);

// Ratings from the level timer t and the reference time g, in seconds. Counting down, t is the
// time left: 3 while t >= g, 2 while at least 80 % of g is left, 1 while any time is left.
// Counting up, t is the time used: 3 up to g, 2 up to g + 40 %, 1 up to g + 70 %.
int32_t countDownStars(float timeLeft, float goodFinishTime);
int32_t countUpStars(float timeUsed, float goodFinishTime);
