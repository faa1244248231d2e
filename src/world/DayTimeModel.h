#pragma once
// The one source of the world's time of day and wind. It turns the wall clock and the player's
// clock mode, or a mission level's fixed hour and wind, into a day fraction (0 midnight, 0.5
// noon), clock texts, a coarse sky type and a slowly wandering wind.
//
// Every reader passes the current level (none in free flight): with a level, hour and wind come
// from it; without one, from the wall clock and the settings. The wind moves one step per call
// of getWindVector / getWindPercentage (not per second), so a caller that asks once a physics
// step gets a wind that moves with the simulation. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Enums.h"
#include "platform/core/Math.h"

class Level;

class DayTimeModel {
public:
    enum class DayType { SUN = 0, MOON = 1, CLOUD = 2, RAIN = 3 };

    int32_t lastWindDetectionValueHour = 0;
    int32_t staticLevelWindPercent = 0;
    int32_t staticWindPercent = 0;
    platform::Vector3 randomWindVector{0.0f};
    platform::Vector3 currentWindVector{0.0f};

    // Made on first use and kept for the whole process, across scene loads.
    static DayTimeModel& instance();

    float getDayTimeParameter(const Level* level = nullptr) const;
    int32_t getHour(const Level* level = nullptr) const;
    int32_t getMinute(const Level* level = nullptr) const;
    int32_t getSecond(const Level* level = nullptr) const;
    // One game day per real hour, whatever the settings and level say.
    static float dayTimeParamFastDays();
    static std::string fastDaysTimeString();
    // "HH:mm" and "HH:mm:ss".
    std::string getTimeString(const Level* level = nullptr) const;
    std::string getFullTimeString(const Level* level = nullptr) const;
    // "14:05SUN w(7%) ": clock, sky type and wind, as a debugging line over the world. Advances
    // the wind one step without a level.
    std::string getFullInfoString(const Level* level = nullptr);
    DayType getDayType(const Level* level = nullptr) const;

    platform::Vector3 getWindVector(const Level* level = nullptr);
    void setWindRandomVector(const Level* level = nullptr);
    int32_t getWindPercentage(const Level* level = nullptr);
    static std::string_view getWindName(float windPercent);
};

template <>
struct platform::EnumNames<DayTimeModel::DayType> {
    static constexpr std::array<std::string_view, 4> names{"SUN", "MOON", "CLOUD", "RAIN"};
};
