/*
 * Checks pausing and releasing the game clock, a timer that runs on that clock, two ways of
 * writing seconds as text, and whole-second differences between dates. The clock and timer tests
 * step time by hand through the engine fixture; steps of 0.25 s are exact in binary, so floats can
 * be compared with EXPECT_EQ. A timer stores the game time at which it ends, so pausing the clock
 * holds it back too.
 */
#include "common/TimerUtil.h"

#include <gtest/gtest.h>

#include <string_view>

#include "../platform/EngineFixture.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/WallClock.h"

namespace {

using platform::DateTime;
using platform::Time;

class TimerUtilTest : public testing_support::EngineTest {};

TEST_F(TimerUtilTest, OneReleaseEndsAnyNumberOfPauses) {
    TimerUtil::pause();
    TimerUtil::pause();
    EXPECT_TRUE(TimerUtil::paused());
    frames(3, 0.25);
    EXPECT_EQ(Time::time(), 0.0f);

    TimerUtil::release();
    EXPECT_FALSE(TimerUtil::paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    frames(1, 0.25);
    EXPECT_EQ(Time::time(), 0.25f);
}

TEST_F(TimerUtilTest, ReleaseWhileRunningLeavesTheClockAlone) {
    frames(2, 0.25);
    TimerUtil::release();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(TimerUtil::paused());
    frames(2, 0.25);
    EXPECT_EQ(Time::time(), 1.0f);
}

TEST_F(TimerUtilTest, StopTimePausesFromAnyScale) {
    Time::setTimeScale(0.5f);
    TimerUtil::stopTime();
    EXPECT_TRUE(TimerUtil::paused());
    // Setting the scale directly, with no release() in between, lets pause() as well be tried from
    // a scale other than 1.
    Time::setTimeScale(0.5f);
    TimerUtil::pause();
    EXPECT_TRUE(TimerUtil::paused());
}

TEST(TimerUtilFormatTest, FormatTimeTruncatesTowardZero) {
    struct Case {
        float time;
        std::string_view text;
    };
    // Minutes are not carried into hours: 3725 s is 62 minutes and 5 seconds. Padding counts
    // digits and not the sign, hence "-05".
    const Case cases[] = {
        {65.0f, "01:05"},   {0.0f, "00:00"},   {59.9f, "00:59"},    {125.0f, "02:05"}, {3600.0f, "60:00"},
        {3725.0f, "62:05"}, {6000.0f, "100:00"}, {0.99f, "00:00"},
        // Negative times keep their sign on each part.
        {-5.0f, "00:-05"},  {-65.0f, "-01:-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(TimerUtil::formatTime(c.time), c.text);
    }
}

TEST(TimerUtilFormatTest, TimeToStringAddsHoursFromOneHourOn) {
    struct Case {
        float time;
        std::string_view text;
    };
    // Hours carry no padding: 3725 s is 1 h, 2 min, 5 s. For -65 the remainder is -5, written with
    // a zero before its sign; -0.5 is floored to -1, where truncation would give 0.
    const Case cases[] = {
        {65.0f, "01:05"},     {0.0f, "00:00"},       {59.9f, "00:59"},   {125.0f, "02:05"},
        {3599.5f, "59:59"},   {3600.0f, "1:00:00"},  {3725.0f, "1:02:05"}, {6000.0f, "1:40:00"},
        {36000.0f, "10:00:00"},
        // Minutes below zero are raised to zero; the seconds keep the floor of the remainder.
        {-5.0f, "00:0-5"},    {-65.0f, "00:0-5"},    {-0.5f, "00:0-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(TimerUtil::timeToString(c.time), c.text);
    }
}

TEST_F(TimerUtilTest, StartTimerWhileRunningKeepsTheEarlierEnd) {
    frames(2, 0.25);
    TimerUtil timer;
    EXPECT_TRUE(timer.startTimer(5.0f));
    EXPECT_EQ(timer.timerStopTime, 5.5f);
    frames(1, 0.25);
    // At 0.75 s this would end at 1.75, but the refused start leaves 5.5 in place; only after
    // reset() does the same call set 1.75.
    EXPECT_FALSE(timer.startTimer(1.0f));
    EXPECT_EQ(timer.timerStopTime, 5.5f);

    timer.reset();
    EXPECT_TRUE(timer.startTimer(1.0f));
    EXPECT_EQ(timer.timerStopTime, 1.75f);
}

TEST_F(TimerUtilTest, TimerFinishesOnlyAfterGameTimePassesTheEnd) {
    TimerUtil timer;
    ASSERT_TRUE(timer.startTimer(1.0f));
    frames(4, 0.25);  // exactly at the end: not yet past it
    EXPECT_FALSE(timer.isTimeFinished());

    TimerUtil::pause();
    frames(20, 0.25);
    EXPECT_FALSE(timer.isTimeFinished());
    EXPECT_EQ(timer.timerStopTime, 1.0f);

    TimerUtil::release();
    frames(1, 0.25);
    EXPECT_TRUE(timer.isTimeFinished());
    // The end time is back at 0 once the finish has been reported, so the timer can be started
    // again without reset().
    EXPECT_EQ(timer.timerStopTime, 0.0f);
    EXPECT_TRUE(timer.startTimer(2.0f)) << "a finished timer can be started again";
}

TEST(TimerUtilDifferenceTest, WholeSecondsBetweenDates) {
    const DateTime from = DateTime::fromCivil(2026, 6, 1, 10, 30, 0);
    struct Case {
        DateTime to;
        float seconds;
    };
    // The last row lies 2 days, 1 hour, 1 minute and 5.7 seconds back, -176465.7 s, and must give
    // -176465; a floor would give -176466. Whole numbers of this size are exact in a float.
    const Case cases[] = {
        {from, 0.0f},
        {DateTime::fromCivil(2026, 6, 1, 10, 30, 0, 999), 0.0f},
        {DateTime::fromCivil(2026, 6, 1, 10, 31, 5, 700), 65.0f},
        {DateTime::fromCivil(2026, 6, 3, 11, 31, 5, 700), 2 * 86400.0f + 3600.0f + 65.0f},
        {DateTime::fromCivil(2026, 7, 1, 10, 30, 0), 30 * 86400.0f},
        // Into the past the fraction is dropped toward zero as well.
        {DateTime::fromCivil(2026, 5, 30, 9, 28, 54, 300), -(2 * 86400.0f + 3600.0f + 65.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::formatDateTime(c.to));
        EXPECT_EQ(TimerUtil::getDifference(from, c.to), c.seconds);
    }
}

TEST(TimerUtilDifferenceTest, DifferenceFromNowUsesTheWallClock) {
    // The replaced wall clock is shared by the whole process, so a destructor restores it however
    // the test is left.
    struct SystemClockAfterwards {
        ~SystemClockAfterwards() { platform::WallClock::useSystemClock(); }
    } restore;
    platform::WallClock::startAt(DateTime::fromCivil(2026, 6, 1, 10, 30, 0));
    EXPECT_EQ(TimerUtil::getDifferenceFromNow(DateTime::fromCivil(2026, 6, 2, 10, 30, 10)), 86410.0f);
    EXPECT_EQ(TimerUtil::getDifferenceFromNow(DateTime::fromCivil(2026, 6, 1, 10, 29, 0)), -60.0f);
    platform::WallClock::advance(30.0);
    // The clock now reads 10:30:30, so the same date as before lies 90 s back instead of 60.
    EXPECT_EQ(TimerUtil::getDifferenceFromNow(DateTime::fromCivil(2026, 6, 1, 10, 29, 0)), -90.0f);
}

}  // namespace
