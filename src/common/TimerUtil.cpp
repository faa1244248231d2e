#include "common/TimerUtil.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/core/Time.h"
#include "platform/diagnostics/WallClock.h"

namespace {

// A float cast to int is undefined past the int range (and for NaN); a countdown gone wild must
// give a silly text, not undefined behaviour.
int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int floorToInt(float value) { return truncateToInt(std::floor(value)); }

// At least two digits, the sign in front of them: -5 is "-05".
std::string twoDigits(int value) {
    const long long magnitude = std::llabs(static_cast<long long>(value));
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

// A "0" in front of anything below 10. Negative times are not shown in play (countdowns stop at
// the end), so they are not special-cased: -5 comes out as "0-5".
std::string leadingZeroBelowTen(int value) {
    const std::string digits = std::to_string(value);
    return value < 10 ? "0" + digits : digits;
}

float wholeSeconds(platform::TimeSpan span) {
    const int64_t seconds = span.days() * 86400 + int64_t{span.hours()} * 3600 + int64_t{span.minutes()} * 60 +
                            int64_t{span.seconds()};
    return static_cast<float>(seconds);
}

}  // namespace

bool TimerUtil::paused() { return platform::Time::timeScale() == 0.0f; }

void TimerUtil::pause() {
    if (platform::Time::timeScale() != 0.0f) platform::Time::setTimeScale(0.0f);
}

void TimerUtil::release() {
    if (platform::Time::timeScale() != 1.0f) platform::Time::setTimeScale(1.0f);
}

void TimerUtil::stopTime() { platform::Time::setTimeScale(0.0f); }

std::string TimerUtil::formatTime(float time) {
    const int minutes = truncateToInt(time / 60.0f);
    const int seconds = truncateToInt(std::fmod(time, 60.0f));
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

std::string TimerUtil::timeToString(float time) {
    int minutes = floorToInt(time / 60.0f);
    if (minutes < 0) minutes = 0;
    const int seconds = floorToInt(std::fmod(time, 60.0f));
    std::string prefix;
    if (minutes > 59) {
        const int hours = floorToInt(time / 3600.0f);
        minutes = floorToInt((time - static_cast<float>(hours) * 3600.0f) / 60.0f);
        prefix = std::to_string(hours) + ":";
    }
    return prefix + leadingZeroBelowTen(minutes) + ":" + leadingZeroBelowTen(seconds);
}

float TimerUtil::getDifference(platform::DateTime from, platform::DateTime to) { return wholeSeconds(to - from); }

float TimerUtil::getDifferenceFromNow(platform::DateTime date) {
    return wholeSeconds(date - platform::WallClock::now());
}

bool TimerUtil::startTimer(float timerTime) {
    if (timerStopTime != 0.0f) return false;
    timerStopTime = platform::Time::time() + timerTime;
    return true;
}

bool TimerUtil::isTimeFinished() {
    if (platform::Time::time() > timerStopTime) {
        timerStopTime = 0.0f;
        return true;
    }
    return false;
}

void TimerUtil::reset() { timerStopTime = 0.0f; }
