/*
 * Checks how a DayTimeModel turns the wall clock, the time mode in the settings and an optional
 * level into a time of day, a sky and a wind. Tests that depend on the clock set it through
 * clockAt and then ask the model; a level passed by pointer replaces both the settings' hour and
 * the drawn wind. Wind without a level is drawn at most once per hour and remembered in the model,
 * so a test that needs calm or a known value must arrange the hour first.
 */
#include "world/DayTimeModel.h"

#include <gtest/gtest.h>

#include "missions/Level.h"
#include "platform/core/Random.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/WallClock.h"
#include "progress/ProgressFixture.h"

namespace {

using platform::DateTime;
using platform::WallClock;

class DayTimeModelTest : public progress_testing::ProgressTest {
protected:
    DayTimeModel model;  // a fresh model: the process-wide one keeps its wind between tests

    void SetUp() override {
        ProgressTest::SetUp();
        // The wind is drawn at random; a fixed seed gives each run the same draws.
        platform::Random::seedAll(7);
    }
    void TearDown() override {
        // The clock set by clockAt is shared by the whole process, so real time is given back for
        // later tests.
        WallClock::useSystemClock();
        ProgressTest::TearDown();
    }
    static void clockAt(int hour, int minute, int second = 0, int millisecond = 0) {
        WallClock::startAt(DateTime::fromCivil(2026, 6, 1, hour, minute, second, millisecond));
    }
    static Level levelWith(int dayHour, int windPercent) {
        Level level(1, "Test", Level::GameType::CheckPoints);
        level.dayHour = dayHour;
        level.windPercent = windPercent;
        return level;
    }
};

TEST_F(DayTimeModelTest, ClockModesGiveTheirTimeAndSky) {
    struct Case {
        TimeMode mode;
        int hour, minute, second;
        const char* time;
        const char* fullTime;
        DayTimeModel::DayType sky;
    };
    // In FAST_DAYS the minutes of the hour make up a whole day: 10:30 is 30 / 60 = 0.5 of a day,
    // so 12:00. Some sky cases sit on an edge: 04:59 is still MOON, 05:00 already CLOUD.
    const Case cases[] = {
        {TimeMode::REAL, 14, 5, 40, "14:05", "14:05:00", DayTimeModel::DayType::SUN},  // whole minutes
        {TimeMode::REAL, 23, 59, 0, "23:59", "23:59:00", DayTimeModel::DayType::MOON},
        {TimeMode::REAL, 4, 59, 0, "04:59", "04:59:00", DayTimeModel::DayType::MOON},
        {TimeMode::REAL, 5, 0, 0, "05:00", "05:00:00", DayTimeModel::DayType::CLOUD},
        {TimeMode::REAL, 19, 0, 0, "19:00", "19:00:00", DayTimeModel::DayType::CLOUD},
        {TimeMode::FAST_DAYS, 10, 30, 0, "12:00", "12:00:00", DayTimeModel::DayType::SUN},  // a day per hour
        {TimeMode::FAST_DAYS, 10, 0, 0, "00:00", "00:00:00", DayTimeModel::DayType::MOON},
        {TimeMode::ALWAYS_DAY, 2, 0, 0, "15:00", "15:00:00", DayTimeModel::DayType::SUN},
        {TimeMode::ALWAYS_NIGHT, 13, 0, 0, "01:00", "01:00:00", DayTimeModel::DayType::MOON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::enumName(c.mode)) + " at " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        Aerolith::GameSettings::instance().setTimeMode(c.mode);
        clockAt(c.hour, c.minute, c.second);
        EXPECT_EQ(model.getTimeString(), c.time);
        EXPECT_EQ(model.getFullTimeString(), c.fullTime);
        EXPECT_EQ(model.getDayType(), c.sky);
    }
}

// Rounding can make a time conversion slip by a minute at just a few times of day, so all 1,440
// minutes are tried.
TEST_F(DayTimeModelTest, RealTimeReadsEveryMinuteOfTheDayAsTheWallClockDoes) {
    Aerolith::GameSettings::instance().setTimeMode(TimeMode::REAL);
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
            clockAt(hour, minute);
            ASSERT_EQ(model.getHour(), hour) << hour << ":" << minute;
            ASSERT_EQ(model.getMinute(), minute) << hour << ":" << minute;
            ASSERT_EQ(model.getSecond(), 0) << hour << ":" << minute;
        }
    }
}

TEST_F(DayTimeModelTest, ALevelsHourWinsOverTheSettings) {
    Aerolith::GameSettings::instance().setTimeMode(TimeMode::ALWAYS_DAY);
    const Level evening = levelWith(20, 30);
    // ALWAYS_DAY alone would give 15:00, so 20:00 can only be the level's hour.
    EXPECT_EQ(model.getTimeString(&evening), "20:00");
    EXPECT_EQ(model.getDayType(&evening), DayTimeModel::DayType::CLOUD);
    EXPECT_EQ(model.getFullInfoString(&evening), "20:00CLOUD w(30%) ");
}

TEST_F(DayTimeModelTest, FastDaysMoveWithMilliseconds) {
    clockAt(10, 30, 0, 500);
    EXPECT_FLOAT_EQ(DayTimeModel::dayTimeParamFastDays(), 0.5f + 0.5f / 3600.0f);
    clockAt(10, 45, 30);
    // 10:45:30 is 45.5 / 60 of the hour, and that part of 24 hours is 18.2 hours: 18:12:00.
    EXPECT_EQ(DayTimeModel::fastDaysTimeString(), "18:12:00");
}

TEST_F(DayTimeModelTest, WindNamesTakeTheHigherNameAtEachBound) {
    // The sign is not dropped: -37 is calm, though 37 would be windy.
    const std::pair<float, const char*> cases[] = {{-37, "calm"},     {14.99f, "calm"}, {15, "windy"},
                                                   {49.9f, "windy"}, {50, "storm"},    {79.9f, "storm"},
                                                   {80, "hurricane"}, {200, "hurricane"}};
    for (const auto& [percent, name] : cases) EXPECT_EQ(DayTimeModel::getWindName(percent), name) << percent;
}

TEST_F(DayTimeModelTest, FreeFlightWindStaysCalmUntilTheFirstHourTurns) {
    // Hour 0 causes no draw in a fresh model, so all 50 calls leave the wind at 0.
    clockAt(0, 30);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(model.getWindPercentage(), 0);
    EXPECT_EQ(model.getWindVector(), platform::Vector3(0.0f));
    EXPECT_EQ(DayTimeModel::getWindName(static_cast<float>(model.getWindPercentage())), "calm");
}

TEST_F(DayTimeModelTest, FreeFlightWindIsDrawnOncePerHourAndLogged) {
    testing_support::LogCapture log;
    // At hour 1 a fresh model draws on the first call. The 20 calls after it find the hour
    // unchanged and return the same value, and the single log line confirms that nothing was drawn
    // again.
    clockAt(1, 0);
    const int32_t first = model.getWindPercentage();
    EXPECT_GE(first, -100);
    EXPECT_LT(first, 100);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(model.getWindPercentage(), first);
    EXPECT_EQ(model.lastWindDetectionValueHour, 1);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0], "setting static wind: " + std::to_string(first) + " 0");
}

TEST_F(DayTimeModelTest, NegativeWindKeepsItsSignInTheInfoLine) {
    Aerolith::GameSettings::instance().setTimeMode(TimeMode::REAL);
    clockAt(14, 5);
    model.lastWindDetectionValueHour = 14;  // already drawn this hour
    model.staticWindPercent = -37;
    EXPECT_EQ(model.getFullInfoString(), "14:05SUN w(-37%) ");
}

TEST_F(DayTimeModelTest, WindTargetStaysInsideThePercentageAndTheWindApproachesIt) {
    for (int32_t p : {30, -30}) {
        SCOPED_TRACE(p);
        const Level level = levelWith(12, p);
        // A new model for each sign, so that wind left over from 30 cannot colour the run with
        // -30.
        DayTimeModel m;
        for (int i = 0; i < 500; ++i) {
            const platform::Vector3 wind = m.getWindVector(&level);
            const float reach = static_cast<float>(std::abs(p));
            // For 30 and -30 alike, x and z of the target stay within 30 and the vertical y within
            // 3.
            EXPECT_LE(std::abs(m.randomWindVector.x), reach);
            EXPECT_LE(std::abs(m.randomWindVector.y), reach / 10.0f);
            EXPECT_LE(std::abs(m.randomWindVector.z), reach);
            EXPECT_LE(std::abs(wind.x), reach);
        }
        EXPECT_FALSE(m.currentWindVector == platform::Vector3(0.0f));
    }
}

TEST_F(DayTimeModelTest, ALevelWithoutWindCalmsTheWindOnTheNextStepAndKeepsItCalm) {
    const Level windy = levelWith(12, 30);
    const Level calm = levelWith(12, 0);
    for (int i = 0; i < 20; ++i) model.getWindVector(&windy);
    // Needed first: on a model still at zero the calm checks would pass with nothing tested.
    ASSERT_FALSE(model.currentWindVector == platform::Vector3(0.0f));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(model.getWindVector(&calm), platform::Vector3(0.0f));
    EXPECT_EQ(model.getWindPercentage(&calm), 0);
}

}  // namespace
