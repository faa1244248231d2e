#include "world/DayTimeModel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "missions/Level.h"
#include "platform/core/Random.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "progress/GameSettings.h"

namespace {

// The wind is scenery for the helicopter and a push for the aeroplane, never a gameplay draw:
// it takes from the cosmetic stream so that how often the clock text asks for it cannot change
// which contract is offered.
platform::RandomStream& windRandom() { return platform::Random::cosmetic(); }

// A whole number from -p (included) to p (excluded); for a negative p the range runs the other
// way, from -p down to p + 1 (both included), as the designed engine's integer range does.
int symmetricWholeNumber(int32_t p) {
    if (p >= 0) return windRandom().range(-p, p);
    return windRandom().range(p + 1, -p + 1);
}

std::string twoDigits(int32_t value) {
    std::string text = std::to_string(value);
    return value < 10 ? "0" + text : text;
}

struct Clock {
    int32_t hour, minute, second;
};

// A day fraction as a wall clock reads it. The fraction is a float, so 14:05 comes out as
// 844.99994 minutes and plain flooring would show 14:04; counting whole seconds with a margin
// of a hundredth of a second (far below the float's error of a few milliseconds) reads the time
// that was meant, and the last second of the day stays 23:59:59.
Clock clockOf(float dayFraction) {
    const double seconds = std::floor(static_cast<double>(dayFraction) * 86400.0 + 0.01);
    const auto total = static_cast<int32_t>(std::clamp(seconds, 0.0, 86399.0));
    return {total / 3600, total / 60 % 60, total % 60};
}

// The hourly wind line is built on the stack: it comes from the pilot panel's refresh in flight,
// where nothing allocates.
void logStaticWind(int32_t percent, int32_t previousHour) {
    char line[64];
    const auto written = fmt::format_to_n(line, sizeof line, "setting static wind: {} {}", percent, previousHour);
    platform::Log::info(std::string_view(line, std::min(written.size, sizeof line)));
}

bool nearlyZero(platform::Vector3 v) { return glm::dot(v, v) < 1e-10f; }

}  // namespace

DayTimeModel& DayTimeModel::instance() {
    static DayTimeModel model;
    return model;
}

float DayTimeModel::getDayTimeParameter(const Level* level) const {
    if (level) return static_cast<float>(level->dayHour) / 24.0f;
    const platform::DateTime now = platform::WallClock::now();
    switch (Aerolith::GameSettings::instance().timeMode()) {
        case TimeMode::REAL:
            return static_cast<float>(now.hour()) / 24.0f + static_cast<float>(now.minute()) / 1440.0f;
        case TimeMode::FAST_DAYS:
            return dayTimeParamFastDays();
        case TimeMode::ALWAYS_DAY:
            return 0.625f;
        case TimeMode::ALWAYS_NIGHT:
            // Just above 1/24, so that the hour reads 1 rather than a hair below it.
            return 0.041666672f;
    }
    return static_cast<float>(now.minute()) / 60.0f + static_cast<float>(now.second()) / 3600.0f;
}

int32_t DayTimeModel::getHour(const Level* level) const { return clockOf(getDayTimeParameter(level)).hour; }

int32_t DayTimeModel::getMinute(const Level* level) const { return clockOf(getDayTimeParameter(level)).minute; }

int32_t DayTimeModel::getSecond(const Level* level) const { return clockOf(getDayTimeParameter(level)).second; }

float DayTimeModel::dayTimeParamFastDays() {
    const platform::DateTime now = platform::WallClock::now();
    return static_cast<float>(now.minute()) / 60.0f + static_cast<float>(now.second()) / 3600.0f +
           static_cast<float>(now.millisecond()) / 3600000.0f;
}

std::string DayTimeModel::fastDaysTimeString() {
    const Clock clock = clockOf(dayTimeParamFastDays());
    return twoDigits(clock.hour) + ":" + twoDigits(clock.minute) + ":" + twoDigits(clock.second);
}

std::string DayTimeModel::getTimeString(const Level* level) const {
    return twoDigits(getHour(level)) + ":" + twoDigits(getMinute(level));
}

std::string DayTimeModel::getFullTimeString(const Level* level) const {
    return getTimeString(level) + ":" + twoDigits(getSecond(level));
}

std::string DayTimeModel::getFullInfoString(const Level* level) {
    std::string line = getTimeString(level);
    line += platform::enumName(getDayType(level));
    line += " w(";
    line += std::to_string(getWindPercentage(level));
    line += "%) ";
    return line;
}

DayTimeModel::DayType DayTimeModel::getDayType(const Level* level) const {
    const int32_t h = getHour(level);
    if (h <= 4 || h >= 23) return DayType::MOON;
    if (h <= 10) return DayType::CLOUD;
    if (h <= 18) return DayType::SUN;
    return DayType::CLOUD;
}

platform::Vector3 DayTimeModel::getWindVector(const Level* level) {
    if (level) {
        if (level->windPercent != staticLevelWindPercent) {
            staticLevelWindPercent = level->windPercent;
            randomWindVector = platform::Vector3{0.0f};
            currentWindVector = platform::Vector3{0.0f};
        }
    } else {
        const int32_t hour = platform::WallClock::now().hour();
        if (hour != lastWindDetectionValueHour) {
            const int k = windRandom().range(0, 5);
            staticWindPercent = k <= 1 ? windRandom().range(-100, 100) : windRandom().range(-10, 10);
            logStaticWind(staticWindPercent, lastWindDetectionValueHour);
            lastWindDetectionValueHour = hour;
        }
    }
    if (nearlyZero(currentWindVector)) {
        setWindRandomVector(level);
        currentWindVector = randomWindVector;
    } else {
        const float t = glm::clamp(windRandom().range(0.01f, 0.1f), 0.0f, 1.0f);
        currentWindVector += (randomWindVector - currentWindVector) * t;
        if (glm::distance(currentWindVector, randomWindVector) < 0.01f) setWindRandomVector(level);
    }
    return currentWindVector;
}

void DayTimeModel::setWindRandomVector(const Level* level) {
    const int32_t p = level ? staticLevelWindPercent : staticWindPercent;
    const auto x = static_cast<float>(symmetricWholeNumber(p));
    const float y = windRandom().range(-static_cast<float>(p) / 10.0f, static_cast<float>(p) / 10.0f);
    const auto z = static_cast<float>(symmetricWholeNumber(p));
    randomWindVector = platform::Vector3{x, y, z};
}

int32_t DayTimeModel::getWindPercentage(const Level* level) {
    if (level) return level->windPercent;
    getWindVector(nullptr);
    return staticWindPercent;
}

std::string_view DayTimeModel::getWindName(float windPercent) {
    if (windPercent < 15.0f) return "calm";
    if (windPercent < 50.0f) return "windy";
    if (windPercent < 80.0f) return "storm";
    return "hurricane";
}
