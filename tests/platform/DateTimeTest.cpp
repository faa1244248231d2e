/*
 * Tests the calendar arithmetic, time spans, date text and clock that the rest of the program
 * takes its time from. Dates and spans both count ticks of 100 nanoseconds, with tick 0 at
 * midnight on 1 January of year 1, so most checks reduce to exact integer comparisons. The
 * calendar is tested first, and the later groups build their expected values with fromCivil(). The
 * clock tests share one process-wide clock that is either simulated or follows the system, so
 * their fixture returns it to system mode after each test.
 */
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/WallClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
namespace {

// The field order matches the parameters of fromCivil(), so a brace list reads like a call to it.
struct Civil {
    int year, month, day, hour, minute, second, millisecond;
};

// The checks do not stop at the first mismatch, so a wrong conversion shows all its wrong fields
// at once.
void expectCivil(DateTime t, const Civil& c) {
    EXPECT_EQ(t.year(), c.year);
    EXPECT_EQ(t.month(), c.month);
    EXPECT_EQ(t.day(), c.day);
    EXPECT_EQ(t.hour(), c.hour);
    EXPECT_EQ(t.minute(), c.minute);
    EXPECT_EQ(t.second(), c.second);
    EXPECT_EQ(t.millisecond(), c.millisecond);
}

// ---- Calendar ----

// Walks every day of the whole range: each day must be exactly one day after the one before,
// its fields must follow from the previous day's, and building it from those fields must give
// it back. An error in leap or century rules anywhere in 1..9999 breaks one of the three.
TEST(DateTimeCalendarTest, EveryDayFromYearOneToYear9999RoundTrips) {
    // These counters are carried forward by the loop itself. From DateTime they take the month
    // lengths and nothing else.
    int year = 1, month = 1, day = 1, dayOfYear = 1;
    DateTime previous = DateTime::fromCivil(1, 1, 1);
    ASSERT_EQ(previous.ticks, 0);
    for (;;) {
        const DateTime t = DateTime::fromCivil(year, month, day, 12, 0);
        ASSERT_EQ(t.year(), year) << year << "-" << month << "-" << day;
        ASSERT_EQ(t.month(), month) << year << "-" << month << "-" << day;
        ASSERT_EQ(t.day(), day) << year << "-" << month << "-" << day;
        ASSERT_EQ(t.dayOfYear(), dayOfYear) << year << "-" << month << "-" << day;
        // The first day is left out because previous still holds midnight, only half a day before
        // the first noon. From then on both sides are noon, exactly one day apart.
        if (year > 1 || month > 1 || day > 1) {
            ASSERT_EQ((t - previous).ticks, kTicksPerDay) << year << "-" << month << "-" << day;
        }
        previous = t;

        ++dayOfYear;
        // On 31 January, day becomes 32, which is more than 31, so the date moves on to 1
        // February. dayOfYear keeps counting across months and restarts with the year.
        if (++day > DateTime::daysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                dayOfYear = 1;
                // Leaving here, before the next round, avoids asking fromCivil() for year 10000,
                // which it rejects.
                if (++year > 9999) break;
            }
        }
    }
    // previous holds the last day visited, so this confirms that the walk reached the end of the
    // range.
    EXPECT_EQ(formatDateTime(previous), "9999-12-31T12:00:00");
}

TEST(DateTimeCalendarTest, KnownInstantsHaveTheirTickCounts) {
    // Fixed points shared with every other tick-based calendar, so stored tick counts and
    // dates from other tools agree with ours.
    EXPECT_EQ(DateTime::fromCivil(1970, 1, 1).ticks, 621'355'968'000'000'000);
    EXPECT_EQ(DateTime::fromCivil(2000, 1, 1).ticks, 630'822'816'000'000'000);
    EXPECT_EQ(DateTime::minValue(), DateTime::fromCivil(1, 1, 1));
    EXPECT_EQ(DateTime::maxValue().ticks, 3'155'378'975'999'999'999);
    // The maximum is the last tick before year 10000, not the last whole millisecond. With 10,000
    // ticks to a millisecond the difference is 9,999, and millisecond() still reads 999 below.
    EXPECT_EQ((DateTime::maxValue() - DateTime::fromCivil(9999, 12, 31, 23, 59, 59, 999)).ticks,
              kTicksPerMillisecond - 1);
    expectCivil(DateTime::maxValue(), {9999, 12, 31, 23, 59, 59, 999});
    EXPECT_EQ(DateTime::maxValue().dayOfYear(), 365);
}

TEST(DateTimeCalendarTest, CenturyRules) {
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2100 divide by 100 but not by 400 and are common years, while 2000 and 2400 divide
    // by 400 and are leap years.
    for (const Case c : {Case{1900, false}, Case{2000, true}, Case{2100, false}, Case{2400, true}, Case{2024, true},
                         Case{2023, false}, Case{4, true}, Case{1, false}}) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(DateTime::isLeapYear(c.year), c.leap);
        EXPECT_EQ(DateTime::tryFromCivil(c.year, 2, 29).has_value(), c.leap);
        EXPECT_EQ(DateTime::fromCivil(c.year, 12, 31).dayOfYear(), c.leap ? 366 : 365);
        // From 28 February to 1 March is two days when the 29th lies between them, otherwise one.
        EXPECT_EQ((DateTime::fromCivil(c.year, 3, 1) - DateTime::fromCivil(c.year, 2, 28)).days(), c.leap ? 2 : 1);
        EXPECT_EQ((DateTime::fromCivil(c.year + 1, 1, 1) - DateTime::fromCivil(c.year, 1, 1)).days(),
                  c.leap ? 366 : 365);
    }
}

TEST(DateTimeCalendarTest, InvalidFieldsAreRejected) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
    };
    // Each row spoils a single field, so a refusal can be traced to one rule. Some days fail only
    // in combination with their month or year, such as 31 April and 29 February 1900.
    const Case cases[] = {
        {0, 1, 1, 0, 0, 0, 0},      {10000, 1, 1, 0, 0, 0, 0},  {2026, 0, 1, 0, 0, 0, 0},
        {2026, 13, 1, 0, 0, 0, 0},  {2026, 1, 0, 0, 0, 0, 0},   {2026, 1, 32, 0, 0, 0, 0},
        {2026, 4, 31, 0, 0, 0, 0},  {2026, 2, 29, 0, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0},
        {2026, 6, 1, 24, 0, 0, 0},  {2026, 6, 1, -1, 0, 0, 0},  {2026, 6, 1, 0, 60, 0, 0},
        {2026, 6, 1, 0, 0, 60, 0},  {2026, 6, 1, 0, 0, 0, 1000}, {2026, 6, 1, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
                                        << c.minute << ":" << c.second << "." << c.millisecond);
        // Both entry points have to agree on what is valid. They differ in how they report it, one
        // by throwing and the other by an empty optional.
        EXPECT_THROW(DateTime::fromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond),
                     std::invalid_argument);
        EXPECT_FALSE(DateTime::tryFromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond));
    }
    // The highest hour, minute, second and millisecond are accepted together, on a leap day, which
    // guards against limits that are one too strict.
    expectCivil(DateTime::fromCivil(2024, 2, 29, 23, 59, 59, 999), {2024, 2, 29, 23, 59, 59, 999});
}

// ---- TimeSpan ----

TEST(TimeSpanTest, ComponentsCarryTheSignAndTruncate) {
    // The parts add up to 86400 + 7200 + 180 + 4.9 = 93784.9 seconds. The component methods return
    // the remainder within the next larger unit, while the total methods return the whole span in
    // one unit.
    const TimeSpan span = TimeSpan::fromSeconds(1 * 86400 + 2 * 3600 + 3 * 60 + 4.9);
    EXPECT_EQ(span.days(), 1);
    EXPECT_EQ(span.hours(), 2);
    EXPECT_EQ(span.minutes(), 3);
    EXPECT_EQ(span.seconds(), 4);
    EXPECT_EQ(span.milliseconds(), 900);
    EXPECT_DOUBLE_EQ(span.totalSeconds(), 93784.9);
    EXPECT_DOUBLE_EQ(span.totalHours(), 93784.9 / 3600);

    // With the sign on each component they still add up to the span. Rounding down instead would
    // give -2 days and a positive rest.
    const TimeSpan negative = -span;
    EXPECT_EQ(negative.days(), -1);
    EXPECT_EQ(negative.hours(), -2);
    EXPECT_EQ(negative.minutes(), -3);
    EXPECT_EQ(negative.seconds(), -4);
    EXPECT_EQ(negative.milliseconds(), -900);
    EXPECT_DOUBLE_EQ(negative.totalSeconds(), -93784.9);

    // Less than a unit in magnitude reads as zero in that unit, not as -1.
    const TimeSpan almostMinusOneDay = TimeSpan::fromHours(-23.5);
    EXPECT_EQ(almostMinusOneDay.days(), 0);
    EXPECT_EQ(almostMinusOneDay.hours(), -23);
    EXPECT_EQ(almostMinusOneDay.minutes(), -30);
}

TEST(TimeSpanTest, FromUnitsRoundsToTheNearestTickAndRefusesWhatDoesNotFit) {
    // A tick is 0.0000001 s, so this is 0.6 tick and rounds to 1, the negative value rounds to -1,
    // and 0.4 tick rounds to 0.
    EXPECT_EQ(TimeSpan::fromSeconds(0.00000006).ticks, 1);
    EXPECT_EQ(TimeSpan::fromSeconds(-0.00000006).ticks, -1);
    EXPECT_EQ(TimeSpan::fromSeconds(0.00000004).ticks, 0);
    EXPECT_EQ(TimeSpan::fromMilliseconds(1.5).ticks, 15'000);
    // hours() is a component and not a total: 90 minutes are 1 hour, and the other 30 are left to
    // minutes().
    EXPECT_EQ(TimeSpan::fromMinutes(90).hours(), 1);
    EXPECT_EQ(TimeSpan::fromDays(10'000).days(), 10'000);
    // 1e12 seconds are 1e19 ticks, more than the roughly 9.22e18 a signed 64-bit count can hold.
    // NaN and infinity are reported as a bad argument instead, so a caller that catches one
    // exception does not catch the other.
    EXPECT_THROW(TimeSpan::fromSeconds(1e12), std::overflow_error);
    EXPECT_THROW(TimeSpan::fromSeconds(-1e12), std::overflow_error);
    EXPECT_THROW(TimeSpan::fromSeconds(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(TimeSpan::fromSeconds(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(TimeSpanTest, ArithmeticAndOverflow) {
    const TimeSpan a = TimeSpan::fromMinutes(90);
    const TimeSpan b = TimeSpan::fromMinutes(30);
    EXPECT_EQ(a + b, TimeSpan::fromHours(2));
    EXPECT_EQ(b - a, TimeSpan::fromHours(-1));
    EXPECT_LT(b, a);
    EXPECT_GT(-b, -a);
    EXPECT_THROW(TimeSpan{std::numeric_limits<int64_t>::max()} + TimeSpan{1}, std::overflow_error);
    EXPECT_THROW(TimeSpan{std::numeric_limits<int64_t>::min()} - TimeSpan{1}, std::overflow_error);
    // The smallest 64-bit value has no positive counterpart, since its magnitude is one more than
    // the maximum. Plain negation would overflow.
    EXPECT_THROW(-TimeSpan{std::numeric_limits<int64_t>::min()}, std::overflow_error);
}

// ---- DateTime arithmetic ----

TEST(DateTimeArithmeticTest, AddingCrossesDayMonthAndYearBoundaries) {
    const DateTime t = DateTime::fromCivil(2026, 6, 1, 10, 30);
    EXPECT_EQ(t + TimeSpan::fromHours(14), DateTime::fromCivil(2026, 6, 2, 0, 30));
    EXPECT_EQ(t - TimeSpan::fromDays(1), DateTime::fromCivil(2026, 5, 31, 10, 30));
    EXPECT_EQ(DateTime::fromCivil(2024, 12, 31, 23, 59, 59).addSeconds(1), DateTime::fromCivil(2025, 1, 1));
    EXPECT_EQ(DateTime::fromCivil(2024, 3, 1).addSeconds(-1), DateTime::fromCivil(2024, 2, 29, 23, 59, 59));
    // 0.0015 s is 15,000 ticks. millisecond() cuts that down to 1, but the remaining 5,000 ticks
    // stay in the value, as the next line shows.
    EXPECT_EQ(t.addSeconds(0.0015).millisecond(), 1);
    EXPECT_EQ(t.addSeconds(0.0015) - t, TimeSpan{15'000});

    const TimeSpan elapsed = DateTime::fromCivil(2026, 6, 3, 12, 0) - t;
    EXPECT_EQ(elapsed.days(), 2);
    EXPECT_EQ(elapsed.hours(), 1);
    EXPECT_EQ(elapsed.minutes(), 30);
    // The exact difference is minus two days and one and a half hours, which is cut towards zero
    // and not down to -3.
    EXPECT_EQ((t - DateTime::fromCivil(2026, 6, 3, 12, 0)).days(), -2);

    EXPECT_EQ(t.date(), DateTime::fromCivil(2026, 6, 1));
    // 10:30 is 10 * 60 + 30 = 630 minutes after midnight.
    EXPECT_EQ(t.timeOfDay(), TimeSpan::fromMinutes(630));
    EXPECT_LT(t, t + TimeSpan{1});
    EXPECT_GT(t, DateTime::minValue());
}

TEST(DateTimeArithmeticTest, ResultsOutsideTheCalendarThrow) {
    // Leaving the calendar throws std::out_of_range, unlike the std::overflow_error of TimeSpan
    // arithmetic.
    EXPECT_THROW(DateTime::minValue() - TimeSpan{1}, std::out_of_range);
    EXPECT_THROW(DateTime::maxValue() + TimeSpan{1}, std::out_of_range);
    EXPECT_THROW(DateTime::minValue().addSeconds(-0.001), std::out_of_range);
    // Here the sum does not even fit 64 bits, so a range check made after a plain addition would
    // look at an overflowed number.
    EXPECT_THROW(DateTime::maxValue() + TimeSpan{std::numeric_limits<int64_t>::max()}, std::out_of_range);
    // Subtracting this span cannot be done by adding its negative, which does not exist, and the
    // result must still be std::out_of_range.
    EXPECT_THROW(DateTime::maxValue() - TimeSpan{std::numeric_limits<int64_t>::min()}, std::out_of_range);
    EXPECT_THROW(DateTime::minValue().addSeconds(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_EQ(DateTime::maxValue() - (DateTime::maxValue() - DateTime::minValue()), DateTime::minValue());
}

// ---- Text ----

TEST(DateTimeTextTest, FormatsFixedWidthAndDropsSubSeconds) {
    EXPECT_EQ(formatDateTime(DateTime::fromCivil(2026, 6, 1, 10, 30)), "2026-06-01T10:30:00");
    // 5.999 seconds are written as 05: the fraction is cut off, not rounded. Rounding would push
    // the maximum value, two lines down, into year 10000.
    EXPECT_EQ(formatDateTime(DateTime::fromCivil(2026, 6, 1, 10, 30, 5, 999)), "2026-06-01T10:30:05");
    EXPECT_EQ(formatDateTime(DateTime::minValue()), "0001-01-01T00:00:00");
    EXPECT_EQ(formatDateTime(DateTime::maxValue()), "9999-12-31T23:59:59");
    EXPECT_EQ(formatDateTime(DateTime::fromCivil(987, 11, 9, 7, 8, 9)), "0987-11-09T07:08:09");
}

TEST(DateTimeTextTest, ParsesTheThreeAcceptedForms) {
    struct Case {
        std::string_view text;
        DateTime expected;
    };
    // All three forms are 19 characters long. In the form with slashes the month comes first, and
    // 12/31 and 02/29 could not be read any other way.
    const Case cases[] = {
        {"2026-06-01T10:30:00", DateTime::fromCivil(2026, 6, 1, 10, 30)},
        {"2026-06-01 10:30:00", DateTime::fromCivil(2026, 6, 1, 10, 30)},
        {"06/01/2026 10:30:00", DateTime::fromCivil(2026, 6, 1, 10, 30)},
        {"0001-01-01T00:00:00", DateTime::minValue()},
        {"12/31/9999 23:59:59", DateTime::fromCivil(9999, 12, 31, 23, 59, 59)},
        {"2000-02-29 00:00:01", DateTime::fromCivil(2000, 2, 29, 0, 0, 1)},
        {"02/29/2024 12:05:09", DateTime::fromCivil(2024, 2, 29, 12, 5, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> parsed = parseDateTime(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(DateTimeTextTest, RejectsEverythingElse) {
    using namespace std::string_view_literals;
    // Several rows have the right length of 19, so a length check does not catch them: a sign in
    // place of the first digit, a zero byte as the last one, and two Arabic-Indic digits that take
    // two bytes each. The slash form takes a space and the dash form either separator, so slashes
    // with a T are refused.
    const std::string_view cases[] = {
        "",
        "2026-13-01T00:00:00",    // month 13
        "2026-00-01T00:00:00",
        "2026-02-30T00:00:00",    // Feb 30
        "1900-02-29T00:00:00",    // century, not leap
        "2026-04-31T00:00:00",
        "2026-06-01T24:00:00",    // hour 24
        "2026-06-01T10:60:00",
        "2026-06-01T10:30:60",
        "0000-01-01T00:00:00",    // no year 0
        "13/01/2026 10:30:00",    // day first is not the invariant form
        "2026-06-01T10:30:00Z",   // trailing junk
        "2026-06-01T10:30:00 ",
        " 2026-06-01T10:30:00",
        "2026-06-01T10:30:00.000",
        "2026-06-01t10:30:00",
        "2026-06-01_10:30:00",
        "2026-6-01T10:30:00",
        "2026-06-01T10:30",
        "2026-06-01",
        "2026/06/01 10:30:00",
        "06/01/2026T10:30:00",
        "06-01-2026 10:30:00",
        "01.06.2026 10:30:00",    // a localized form
        "+026-06-01T10:30:00",
        "-026-06-01T10:30:00",
        "2026-06-01T1a:30:00",
        "2026-06-01T10-30-00",
        "2026-06-01T10:30:0\0"sv,
        "2026-06-01T10:30:00\0"sv,
        "\xd9\xa2\xd9\xa0-06-01T10:30:00",  // Arabic-Indic digits
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(parseDateTime(text).has_value());
    }
}

TEST(DateTimeTextTest, FormatThenParseGivesTheSameSecond) {
    // Dates spread over the whole range, each with a sub-second part the text drops.
    for (int64_t ticks = 0; ticks <= DateTime::maxValue().ticks - 7'777'777'777'777'777; ticks += 7'777'777'777'777'777) {
        // The step is about 9,002 days, so the samples fall on varied dates and times. The added
        // ticks are 0.1234567 s, and the loop stops early enough for the sum to stay inside the
        // calendar.
        const DateTime t{ticks + 1234567};
        SCOPED_TRACE(formatDateTime(t));
        const std::optional<DateTime> back = parseDateTime(formatDateTime(t));
        ASSERT_TRUE(back.has_value());
        // Taking off the remainder of a division by one second gives the whole second that the
        // text can express. Ticks are not negative here, so this always cuts backwards in time.
        EXPECT_EQ(*back, DateTime{t.ticks - t.ticks % kTicksPerSecond});
    }
}

// ---- Local time ----

// A fixed offset set through TZ needs no time-zone database: local time must be UTC + 5:30,
// which catches reading the clock as UTC and field mix-ups (years from 1900, months from 0).
TEST(LocalNowTest, FollowsTheLocalTimeZone) {
    const char* previous = std::getenv("TZ");
    // The value is copied because setenv() may invalidate the pointer from getenv(). The optional
    // keeps a variable that was unset apart from one that was empty, so that the right state comes
    // back.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    // In a POSIX TZ string the offset is what is added to local time to get UTC, so -05:30 means a
    // zone five and a half hours ahead of UTC. tzset() makes the C library read the new value.
    ASSERT_EQ(setenv("TZ", "AER-05:30", 1), 0);
    tzset();

    const DateTime unixEpoch = DateTime::fromCivil(1970, 1, 1);
    const TimeSpan offset = TimeSpan::fromMinutes(5 * 60 + 30);
    // Reading the time on both sides of localNow() gives bounds that hold however long the calls
    // take.
    const std::time_t before = std::time(nullptr);
    const DateTime local = localNow();
    const std::time_t after = std::time(nullptr);

    // The zone is process-wide, so it is restored before the results are compared.
    if (saved) {
        setenv("TZ", saved->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    const DateTime earliest = unixEpoch + TimeSpan::fromSeconds(static_cast<double>(before)) + offset;
    // std::time() drops the fraction, so a local time of 100.7 s can go with an after of 100.
    // Adding one second and comparing with strictly less allows for that.
    const DateTime latest = unixEpoch + TimeSpan::fromSeconds(static_cast<double>(after) + 1) + offset;
    EXPECT_GE(local, earliest) << formatDateTime(local) << " vs " << formatDateTime(earliest);
    EXPECT_LT(local, latest) << formatDateTime(local) << " vs " << formatDateTime(latest);
}

// ---- WallClock ----

class WallClockTest : public testing::Test {
protected:
    // The clock is static, so a simulated time left behind would reach whichever test runs next.
    void TearDown() override { WallClock::useSystemClock(); }
};

TEST(WallClockFreshProcessTest, StartsOnTheSystemClock) {
    // Other tests switch modes, so the default is only visible in a process of its own; the
    // threadsafe style re-executes the test binary for the child.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child answers through its exit code, because expectations failing inside it would not be
    // counted in the parent. It exits with 0 only if the clock starts unsimulated and, after an
    // advance of ten days, still reads between two system readings. std::_Exit() ends the child
    // without running exit handlers or static destructors.
    EXPECT_EXIT(
        {
            const bool simulatedAtStart = WallClock::isSimulated();
            const DateTime before = localNow();
            WallClock::advance(10 * 86400.0);
            const DateTime now = WallClock::now();
            const bool followsSystem = now >= before && now <= localNow();
            std::_Exit(!simulatedAtStart && followsSystem ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The style is a global setting of the test library, so later death tests would run with it
    // too.
    GTEST_FLAG_SET(death_test_style, style);
}

// Read every frame: the system mode converts to local time once per whole second and still
// agrees with a full conversion, fraction included.
TEST_F(WallClockTest, SystemClockConvertsToLocalTimeOncePerSecond) {
    WallClock::useSystemClock();
    // The counter runs on for the whole process, so only its growth during this test means
    // anything.
    const long long before = WallClock::localConversions();
    const auto start = std::chrono::steady_clock::now();
    DateTime previous = WallClock::now();
    int reads = 0;
    // The duration is measured on the steady clock, which is not affected by changes to the system
    // time. 1.2 s is long enough to cross at least one boundary between seconds.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1200)) {
        const DateTime low = localNow();
        const DateTime read = WallClock::now();
        const DateTime high = localNow();
        // Each reading lies between two full conversions, so a cached second that was not renewed
        // in time would fall below low.
        ASSERT_GE(read, low);
        ASSERT_LE(read, high);
        ASSERT_GE(read, previous);
        previous = read;
        ++reads;
    }
    const long long made = WallClock::localConversions() - before;
    // Many reads are needed for the limit below to mean anything: a few reads would make few
    // conversions even without a cache.
    EXPECT_GT(reads, 1000);
    EXPECT_GE(made, 1);
    // A window of 1.2 s crosses at most two second boundaries, and the first read may convert as
    // well, which makes three. The localNow() calls in the loop must not be counted, or the limit
    // would be passed at once.
    EXPECT_LE(made, 3) << "over 1.2 s of reads";
}

TEST_F(WallClockTest, SimulatedClockMovesOnlyWhenAdvanced) {
    const DateTime start = DateTime::fromCivil(2026, 6, 1, 10, 30);
    WallClock::startAt(start);
    EXPECT_TRUE(WallClock::isSimulated());
    EXPECT_EQ(WallClock::now(), start);
    // The second read shows that simulated time does not move between calls or because of them.
    EXPECT_EQ(WallClock::now(), start);

    WallClock::advance(2.5);
    EXPECT_EQ(WallClock::now(), start + TimeSpan::fromSeconds(2.5));
    // A negative step moves the clock back: 2.5 - 0.5 leaves 2 seconds.
    WallClock::advance(-0.5);
    EXPECT_EQ(WallClock::now(), start + TimeSpan::fromSeconds(2));

    EXPECT_THROW(WallClock::advance(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    // The refused step must leave the time as it was, with no NaN kept in a pending fraction.
    EXPECT_EQ(WallClock::now(), start + TimeSpan::fromSeconds(2));
}

TEST_F(WallClockTest, ManyFramesAddUpWithoutDrift) {
    // A frame of 1/60 s is not a whole number of ticks.
    const DateTime start = DateTime::fromCivil(2026, 6, 1, 23, 59);
    WallClock::startAt(start);
    // One frame is 166,666.67 ticks. Rounding each step to 166,667 would gain a third of a tick
    // per frame, 1,200 ticks over these 3,600 frames, so the fraction has to be carried over from
    // one step to the next.
    for (int frame = 0; frame < 60 * 60; ++frame) WallClock::advance(1.0 / 60.0);
    EXPECT_EQ(WallClock::now(), start + TimeSpan::fromSeconds(60));
    EXPECT_EQ(formatDateTime(WallClock::now()), "2026-06-02T00:00:00");

    for (int frame = 0; frame < 5; ++frame) WallClock::advance(0.00000006);  // 0.6 tick each
    // Five steps of 0.6 tick make 3. Rounding each alone would give 5, and cutting each off would
    // give 0.
    EXPECT_EQ(WallClock::now(), start + TimeSpan::fromSeconds(60) + TimeSpan{3});
}

TEST_F(WallClockTest, StartingAgainForgetsEarlierSteps) {
    const DateTime start = DateTime::fromCivil(2030, 1, 1);
    WallClock::startAt(start);
    WallClock::advance(100);
    WallClock::advance(0.00000004);  // 0.4 tick, still pending
    WallClock::startAt(start);
    EXPECT_EQ(WallClock::now(), start);
    // If the earlier 0.4 tick had survived startAt(), the sum would now be 0.8, which rounds to a
    // whole tick and would move the clock.
    WallClock::advance(0.00000004);
    EXPECT_EQ(WallClock::now(), start);
}

TEST_F(WallClockTest, SystemModeFollowsTheSystemClockAndIgnoresAdvance) {
    // The simulated date is far in the past, so a time left over from it would fall well before
    // the range checked below.
    WallClock::startAt(DateTime::fromCivil(2001, 1, 1));
    WallClock::useSystemClock();
    EXPECT_FALSE(WallClock::isSimulated());

    const DateTime before = localNow();
    // In system mode this must have no effect. A step of 30 days is large enough to show up beyond
    // after.
    WallClock::advance(30 * 86400.0);
    const DateTime now = WallClock::now();
    const DateTime after = localNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(WallClockTest, AdvancingPastTheLastDateThrows) {
    WallClock::startAt(DateTime::maxValue() - TimeSpan::fromSeconds(1));
    EXPECT_THROW(WallClock::advance(2), std::out_of_range);
    // A step this large does not fit a 64-bit tick count at all, yet it is reported as
    // std::out_of_range like the small one, not as the std::overflow_error that
    // TimeSpan::fromSeconds() throws.
    EXPECT_THROW(WallClock::advance(1e300), std::out_of_range);
    // Neither failed step may have moved the clock, so a caller that catches the exception still
    // has a valid time.
    EXPECT_EQ(WallClock::now(), DateTime::maxValue() - TimeSpan::fromSeconds(1));
}

}  // namespace
}  // namespace platform
