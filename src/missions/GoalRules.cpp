#include "missions/GoalRules.h"

#include <utility>

#include "platform/diagnostics/Log.h"

namespace {

constexpr std::string_view kCheckpoint = "checkpoint";
constexpr std::string_view kFinish = "finish";

}  // namespace

// The thresholds are worked out in single precision exactly as written, so that a timer
// standing on a boundary (24 s of 30) gets the better rating.
int32_t countDownStars(float timeLeft, float goodFinishTime) {
    const float g = goodFinishTime;
    if (timeLeft >= g) return 3;
    if (timeLeft >= g + (g * -20.0f) / 100.0f) return 2;
    if (timeLeft > 0.0f) return 1;
    return 0;
}

int32_t countUpStars(float timeUsed, float goodFinishTime) {
    const float g = goodFinishTime;
    if (timeUsed <= g) return 3;
    if (timeUsed <= g + (g * 40.0f) / 100.0f) return 2;
    if (timeUsed <= g + (g * 70.0f) / 100.0f) return 1;
    return 0;
}

float AbstractType::goodFinishTime() const {
    const Level* level = host.currentLevel();
    return level ? level->goodFinishTime : 0.0f;
}

int32_t AbstractType::neededCheckpointsCount() const {
    const Level* level = host.currentLevel();
    return level ? level->neededCheckpointsCount : 0;
}

bool AbstractType::timeRanOut() const {
    const Level* level = host.currentLevel();
    return level && level->gameTimeLimit > 0.0f && host.timerTime() <= 0.0f;
}

void AbstractType::writeProgress(int32_t passed, int32_t total) {
    host.setCheckPointInfo(std::to_string(passed) + "/" + std::to_string(total));
}

void AbstractType::win() {
    if (!host.isGameFinished()) host.doWinAction();
}

void AbstractType::dieOfTime() {
    if (!host.isGameFinished()) host.doDeathAction(DeathReason::TIME);
}

void CheckPointsType::checkWin() {
    if (passedCheckpointsCount < registeredCheckpointsCount || host.isGameFinished()) return;
    const int32_t stars = calculateLevelStars();
    platform::Log::info("you won: " + std::to_string(stars) + " stars");
    win();
}

void CheckPointsType::timerFinished() { dieOfTime(); }

void CheckPointsType::registerCheckpoint() {
    ++registeredCheckpointsCount;
    writeProgress(passedCheckpointsCount, registeredCheckpointsCount);
}

void CheckPointsType::enterPositionEvent(std::string_view info) {
    if (info != kCheckpoint) return;
    host.playCheckPointSound();
    ++passedCheckpointsCount;
    writeProgress(passedCheckpointsCount, registeredCheckpointsCount);
    checkWin();
}

// Without a reference time the count-down rating never falls, so a level with a time limit
// (the night takeoff's seven minutes) would let its timer stand at 0 for ever: running out of
// time ends it all the same.
int32_t CheckPointsType::calculateLevelStars() {
    if (timeRanOut()) return 0;
    return countDownStars(host.timerTime(), goodFinishTime());
}

void RandomCheckPointsType::gameStart() { writeProgress(0, neededCheckpointsCount()); }

void RandomCheckPointsType::checkWin() {
    if (passedCheckpointsCount >= neededCheckpointsCount()) win();
}

void RandomCheckPointsType::timerFinished() { dieOfTime(); }

void RandomCheckPointsType::enterPositionEvent(std::string_view info) {
    if (info != kCheckpoint) return;
    host.playCheckPointSound();
    ++passedCheckpointsCount;
    writeProgress(passedCheckpointsCount, neededCheckpointsCount());
    checkWin();
}

int32_t RandomCheckPointsType::calculateLevelStars() {
    if (timeRanOut()) return 0;
    return countDownStars(host.timerTime(), goodFinishTime());
}

void FinalPositionType::checkWin() {
    if (passedCheckpointsCount >= registeredCheckpointsCount) win();
}

// Without a reference time the rating holds at 3 (below), so only a time limit that ran out
// reaches here for such a level.
void FinalPositionType::timerFinished() {
    if (goodFinishTime() != 0.0f || timeRanOut()) dieOfTime();
}

void FinalPositionType::registerCheckpoint() {
    ++registeredCheckpointsCount;
    writeProgress(passedCheckpointsCount, registeredCheckpointsCount);
}

// Checkpoints on the way only count; the finish is what wins.
void FinalPositionType::enterPositionEvent(std::string_view info) {
    if (info == kFinish) {
        checkWin();
    } else if (info == kCheckpoint) {
        host.playCheckPointSound();
        ++passedCheckpointsCount;
        writeProgress(passedCheckpointsCount, registeredCheckpointsCount);
    }
}

// A landing without a reference time has no time to beat: rated by the time used against 0 s,
// every landing would be won with no star at all.
int32_t FinalPositionType::calculateLevelStars() {
    if (timeRanOut()) return 0;
    const float good = goodFinishTime();
    if (good == 0.0f) return 3;
    return countUpStars(host.timerTime(), good);
}

std::unique_ptr<AbstractType> createGoalRule(Level::GameType gameType, GoalRuleHost& host) {
    switch (gameType) {
        case Level::GameType::CheckPoints:
            return std::make_unique<CheckPointsType>(host);
        case Level::GameType::RandomCheckPoints:
            return std::make_unique<RandomCheckPointsType>(host);
        case Level::GameType::FinalPosition:
            return std::make_unique<FinalPositionType>(host);
    }
    return nullptr;
}
