/*
 * Converts between tick counts and calendar fields, does range-checked arithmetic on them, and
 * reads and writes dates as text. The two day-number functions carry the calendar logic: building
 * a date goes through dayNumberFromCivil, and reading year, month or day goes through
 * civilFromDayNumber. Time of day needs only division and remainder on the ticks. Fields are
 * checked in one place, invalidCivilField, which serves both the throwing and the optional
 * constructor. The local clock splits off the part below a second, converts the whole second
 * through the zone rules, then adds the part back.
 */
#include "platform/diagnostics/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace platform {
namespace {

constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

// Day number counted from 0001-01-01 (day 0). Shifting the year to start in March puts the
// leap day at the end of the year, so the day of the year follows from the month alone.
int64_t dayNumberFromCivil(int year, int month, int day) {
    // January and February count as months 10 and 11 of the year before, so 0001-01-01 falls in
    // shifted year 0.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;  // y >= 0 for every valid year, so no floor correction
    const int yearOfEra = y - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // Five months from March or from August last 153 days, and the integer division spreads them
    // as 31, 30, 31, 30, 31. April (shifted month 1) starts at 155 / 5 = 31 and May at 308 / 5 =
    // 61.
    const int dayOfShiftedYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    // No term for the 400-year leap day is needed: it is the last day of the era, after every full
    // year counted here. 0001-01-01 gives 306, which the final subtraction turns into day 0.
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfShiftedYear;
    // 306 days from 0000-03-01 to 0001-01-01.
    return int64_t{era} * 146'097 + dayOfEra - 306;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of dayNumberFromCivil; the constants of the two must change together.
Civil civilFromDayNumber(int64_t dayNumber) {
    const int64_t z = dayNumber + 306;  // days since 0000-03-01, never negative here
    const int64_t era = z / 146'097;
    const int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days so that plain division by 365 finds the year. Day 1460 is the 29
    // February ending year 3: (1460 - 1) / 365 gives 3, where 1460 / 365 would give 4. The last
    // term does the same for day 146,096, the final day of the era.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfShiftedYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Undoes the month formula: day 30 gives 152 / 153 = 0 (March), day 31 gives 157 / 153 = 1
    // (April).
    const int64_t shiftedMonth = (5 * dayOfShiftedYear + 2) / 153;
    const int day = static_cast<int>(dayOfShiftedYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

TimeSpan spanFromUnits(double value, double ticksPerUnit) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("TimeSpan: the length is not a finite number");
    }
    // A finite value can still become infinite in this product; the range test below catches that
    // too.
    const double ticks = std::round(value * ticksPerUnit);
    // 2^63 is exactly representable; anything at or beyond it does not fit an int64.
    if (!(ticks < 9'223'372'036'854'775'808.0 && ticks >= -9'223'372'036'854'775'808.0)) {
        throw std::overflow_error("TimeSpan: the length does not fit");
    }
    return TimeSpan{static_cast<int64_t>(ticks)};
}

// Shared by += and -=. The overflow test must come first, because a wrapped sum could land inside
// the valid range.
DateTime checkedDateTime(int64_t ticks, int64_t delta) {
    int64_t result = 0;
    if (__builtin_add_overflow(ticks, delta, &result) || result < 0 || result > kMaxTicks) {
        throw std::out_of_range("DateTime: the result is outside 0001-01-01 .. 9999-12-31");
    }
    return DateTime{result};
}

// Returns the name of the first bad field, or nullptr when all are valid. Year and month are
// tested before day because the day limit depends on them: 29 February passes for 2024 and fails
// for 2023.
const char* invalidCivilField(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (year < 1 || year > 9999) return "year";
    if (month < 1 || month > 12) return "month";
    if (day < 1 || day > DateTime::daysInMonth(year, month)) return "day";
    if (hour < 0 || hour > 23) return "hour";
    if (minute < 0 || minute > 59) return "minute";
    if (second < 0 || second > 59) return "second";
    if (millisecond < 0 || millisecond > 999) return "millisecond";
    return nullptr;
}

// Fixed-width decimal field; isdigit would consult the locale.
bool readDigits(std::string_view text, size_t at, size_t count, int& value) {
    // The caller must ensure that at + count stays within text; parseDateTime does so by its
    // length check. After a failure value may hold the digits read so far.
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Fills from the right, which pads with zeros: 6 with count 2 gives "06". The buffer limits count
// to 4, and value must not be negative.
void writeDigits(std::string& out, int value, int count) {
    char buffer[4];
    for (int i = count - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, static_cast<size_t>(count));
}

}  // namespace

// ---- TimeSpan ----

int64_t TimeSpan::days() const { return ticks / kTicksPerDay; }
// The division drops the smaller units and the remainder drops the larger ones: 90 minutes reads
// as 1 hour and 30 minutes.
int TimeSpan::hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
int TimeSpan::minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
int TimeSpan::seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
int TimeSpan::milliseconds() const { return static_cast<int>(ticks / kTicksPerMillisecond % 1000); }

// The cast comes before the division to keep the fraction: 36 hours gives 1.5 days.
double TimeSpan::totalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
double TimeSpan::totalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
double TimeSpan::totalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
double TimeSpan::totalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
double TimeSpan::totalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }

TimeSpan TimeSpan::fromDays(double days) { return spanFromUnits(days, kTicksPerDay); }
TimeSpan TimeSpan::fromHours(double hours) { return spanFromUnits(hours, kTicksPerHour); }
TimeSpan TimeSpan::fromMinutes(double minutes) { return spanFromUnits(minutes, kTicksPerMinute); }
TimeSpan TimeSpan::fromSeconds(double seconds) { return spanFromUnits(seconds, kTicksPerSecond); }
TimeSpan TimeSpan::fromMilliseconds(double milliseconds) {
    return spanFromUnits(milliseconds, kTicksPerMillisecond);
}

TimeSpan TimeSpan::operator-() const {
    // INT64_MIN has no positive counterpart in int64_t, so negating it would be undefined
    // behaviour.
    if (ticks == INT64_MIN) throw std::overflow_error("TimeSpan: negating the most negative span");
    return TimeSpan{-ticks};
}

TimeSpan& TimeSpan::operator+=(TimeSpan other) {
    if (__builtin_add_overflow(ticks, other.ticks, &ticks)) throw std::overflow_error("TimeSpan: sum overflows");
    return *this;
}

TimeSpan& TimeSpan::operator-=(TimeSpan other) {
    if (__builtin_sub_overflow(ticks, other.ticks, &ticks)) {
        throw std::overflow_error("TimeSpan: difference overflows");
    }
    return *this;
}

// ---- DateTime ----

std::optional<DateTime> DateTime::tryFromCivil(int year, int month, int day, int hour, int minute, int second,
                                               int millisecond) {
    if (invalidCivilField(year, month, day, hour, minute, second, millisecond) != nullptr) return std::nullopt;
    // The tick constants are int64_t, so each product is computed in 64 bits; an int would
    // overflow already at a few minutes of ticks.
    return DateTime{dayNumberFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour +
                    minute * kTicksPerMinute + second * kTicksPerSecond + millisecond * kTicksPerMillisecond};
}

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (const char* field = invalidCivilField(year, month, day, hour, minute, second, millisecond)) {
        throw std::invalid_argument(std::string("DateTime::fromCivil: ") + field + " out of range in " +
                                    std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
                                    " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                    std::to_string(second) + "." + std::to_string(millisecond));
    }
    // The fields have just passed the same check that tryFromCivil makes, so the optional holds a
    // value.
    return *tryFromCivil(year, month, day, hour, minute, second, millisecond);
}

DateTime DateTime::maxValue() { return DateTime{kMaxTicks}; }

// 2024 and 2000 are leap years, 1900 is not.
bool DateTime::isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Each of these three getters repeats the whole conversion; formatDateTime converts once because
// it needs all three fields.
int DateTime::year() const { return civilFromDayNumber(ticks / kTicksPerDay).year; }
int DateTime::month() const { return civilFromDayNumber(ticks / kTicksPerDay).month; }
int DateTime::day() const { return civilFromDayNumber(ticks / kTicksPerDay).day; }
int DateTime::hour() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
int DateTime::minute() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
int DateTime::second() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
int DateTime::millisecond() const { return static_cast<int>(ticks / kTicksPerMillisecond % 1000); }

int DateTime::dayOfYear() const {
    const int64_t dayNumber = ticks / kTicksPerDay;
    // Distance from 1 January of the same year, plus one: 1 March 2024 gives 60 + 1 = 61.
    return static_cast<int>(dayNumber - dayNumberFromCivil(civilFromDayNumber(dayNumber).year, 1, 1)) + 1;
}

DateTime DateTime::date() const { return DateTime{ticks - ticks % kTicksPerDay}; }
TimeSpan DateTime::timeOfDay() const { return TimeSpan{ticks % kTicksPerDay}; }

// fromSeconds runs first, so a non-finite value throws invalid_argument and one too long for a
// TimeSpan throws overflow_error before the calendar range is checked.
DateTime DateTime::addSeconds(double seconds) const { return *this + TimeSpan::fromSeconds(seconds); }

// checkedDateTime throws before the assignment, so a failed addition leaves the date unchanged.
DateTime& DateTime::operator+=(TimeSpan span) { return *this = checkedDateTime(ticks, span.ticks); }

DateTime& DateTime::operator-=(TimeSpan span) {
    // This span cannot be negated, and subtracting it would move any valid date past the maximum
    // anyway.
    if (span.ticks == INT64_MIN) throw std::out_of_range("DateTime: the result is outside 0001-01-01 .. 9999-12-31");
    return *this = checkedDateTime(ticks, -span.ticks);
}

// ---- Text ----

std::string formatDateTime(DateTime t) {
    const Civil civil = civilFromDayNumber(t.ticks / kTicksPerDay);
    std::string out;
    out.reserve(19);
    writeDigits(out, civil.year, 4);
    out += '-';
    writeDigits(out, civil.month, 2);
    out += '-';
    writeDigits(out, civil.day, 2);
    out += 'T';
    writeDigits(out, t.hour(), 2);
    out += ':';
    writeDigits(out, t.minute(), 2);
    out += ':';
    writeDigits(out, t.second(), 2);
    return out;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    // Every fixed index below relies on this length.
    if (text.size() != 19) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // The separator's position selects the layout: "2026-06-01 10:30:00" has '-' at index 4, while
    // "06/01/2026 10:30:00" has '/' at index 2 and a day digit at index 4.
    if (text[4] == '-') {
        // yyyy-MM-ddTHH:mm:ss or yyyy-MM-dd HH:mm:ss
        if (!readDigits(text, 0, 4, year) || text[7] != '-' || !readDigits(text, 5, 2, month) ||
            !readDigits(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ')) {
            return std::nullopt;
        }
    } else if (text[2] == '/') {
        // MM/dd/yyyy HH:mm:ss
        if (!readDigits(text, 0, 2, month) || text[5] != '/' || !readDigits(text, 3, 2, day) ||
            !readDigits(text, 6, 4, year) || text[10] != ' ') {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }

    // Both layouts use ten characters for the date and one separator, so the time starts at index
    // 11 in either.
    if (!readDigits(text, 11, 2, hour) || text[13] != ':' || !readDigits(text, 14, 2, minute) || text[16] != ':' ||
        !readDigits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // The fields are only known to be digits so far; "2026-02-30" is refused here.
    return DateTime::tryFromCivil(year, month, day, hour, minute, second);
}

DateTime localNow() {
    using namespace std::chrono;
    using Ticks = duration<int64_t, std::ratio<1, kTicksPerSecond>>;

    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // floor, unlike a truncating cast, keeps the remainder non-negative before 1970 too: -0.3 s
    // splits into -1 s and 0.7 s.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const int64_t subSecondTicks = duration_cast<Ticks>(sinceEpoch - wholeSeconds).count();

    return DateTime{localTimeOf(wholeSeconds.count()).ticks + subSecondTicks};
}

// The result carries no zone, so when clocks are set back two different Unix seconds can give the
// same DateTime.
DateTime localTimeOf(long long unixSecond) {
    const std::time_t asTimeT = static_cast<std::time_t>(unixSecond);
    std::tm local{};
    if (localtime_r(&asTimeT, &local) == nullptr) {
        throw std::runtime_error("localNow: the system time cannot be converted to local time");
    }
    // A leap second (tm_sec 60) has no place in a tick count; it reads as the second before.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 5 mean June 2026.
    return DateTime::fromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               second);
}

}  // namespace platform
