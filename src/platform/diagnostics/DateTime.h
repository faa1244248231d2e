#pragma once
// Calendar time for the game: daily rewards, contract deadlines, the clock shown in the
// cockpit and every date the preferences store keeps. A DateTime is a local date-time with
// no time zone, counted in 100 ns ticks since 0001-01-01T00:00:00 on the proleptic
// Gregorian calendar, so two dates compare and subtract as plain integers.
//
// Out-of-range results throw: TimeSpan arithmetic that leaves int64 throws
// std::overflow_error; a DateTime outside 0001-01-01 .. 9999-12-31T23:59:59.9999999 throws
// std::out_of_range; invalid civil fields and non-finite seconds throw std::invalid_argument.
// Text from outside (stored values, command line) goes through parseDateTime instead, which
// never throws.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

struct TimeSpan {
    int64_t ticks = 0;

    // Components carry the sign of the span and truncate toward zero, so -1 day 2 h reads as
    // days() == -1, hours() == -2. hours() is 0..23 in magnitude, minutes() and seconds()
    // 0..59, milliseconds() 0..999.
    int64_t days() const;
    int hours() const;
    int minutes() const;
    int seconds() const;
    int milliseconds() const;

    double totalDays() const;
    double totalHours() const;
    double totalMinutes() const;
    double totalSeconds() const;
    double totalMilliseconds() const;

    // Rounded to the nearest tick. Throws for NaN/infinity (invalid_argument) and for spans
    // that do not fit (overflow_error).
    static TimeSpan fromDays(double days);
    static TimeSpan fromHours(double hours);
    static TimeSpan fromMinutes(double minutes);
    static TimeSpan fromSeconds(double seconds);
    static TimeSpan fromMilliseconds(double milliseconds);

    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan other);
    TimeSpan& operator-=(TimeSpan other);
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a += b; }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a -= b; }
    auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
    int64_t ticks = 0;

    // Throws std::invalid_argument naming the bad field: a wrong date in game code is a bug
    // we want to see at once. tryFromCivil is the same check without the exception.
    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    static std::optional<DateTime> tryFromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                                int second = 0, int millisecond = 0);
    static DateTime minValue() { return DateTime{0}; }
    static DateTime maxValue();

    static bool isLeapYear(int year);
    // 0 for a month outside 1..12.
    static int daysInMonth(int year, int month);

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    int dayOfYear() const;  // 1..366

    // Midnight of the same day, and the time since it.
    DateTime date() const;
    TimeSpan timeOfDay() const;

    // Rounded to the nearest tick; throws std::out_of_range past min/max value.
    DateTime addSeconds(double seconds) const;

    DateTime& operator+=(TimeSpan span);
    DateTime& operator-=(TimeSpan span);
    friend DateTime operator+(DateTime t, TimeSpan span) { return t += span; }
    friend DateTime operator-(DateTime t, TimeSpan span) { return t -= span; }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan{a.ticks - b.ticks}; }
    auto operator<=>(const DateTime&) const = default;
};

// Invariant-culture text, independent of the C and C++ locales, so a date stored under one
// device language reads back under any other. Sub-second parts are not written.
// "yyyy-MM-ddTHH:mm:ss", e.g. "2026-06-01T10:30:00".
std::string formatDateTime(DateTime t);

// Accepts exactly "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss" and the invariant general form
// "MM/dd/yyyy HH:mm:ss", every field with exactly that many digits. Anything else, including
// surrounding whitespace and impossible dates, gives nullopt.
std::optional<DateTime> parseDateTime(std::string_view text);

// The system clock in the device's local time zone. Game code reads the time through
// WallClock so that headless runs can replace it.
DateTime localNow();
// One whole second since the Unix epoch in the device's local time zone. The conversion reads
// the zone rules, which costs far more than a frame should spend on a clock.
DateTime localTimeOf(long long unixSecond);

}  // namespace platform
