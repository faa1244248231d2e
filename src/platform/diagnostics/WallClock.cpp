#include "platform/diagnostics/WallClock.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

struct ClockState {
    std::mutex mutex;
    bool simulated = false;
    DateTime current;
    // Part of a tick not yet applied, in ticks, within [-0.5, 0.5]. Frames of 1/60 s are
    // 166666.67 ticks; dropping or rounding each one would drift by minutes over a long run.
    double pendingTicks = 0.0;
    // The last whole system second converted to local time, and the result.
    long long convertedSecond = std::numeric_limits<long long>::min();
    DateTime convertedLocal;
    long long conversions = 0;
};

ClockState& clockState() {
    static ClockState instance;
    return instance;
}

}  // namespace

DateTime WallClock::now() {
    using namespace std::chrono;
    using Ticks = duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    if (s.simulated) return s.current;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const long long second = wholeSeconds.count();
    if (second != s.convertedSecond) {
        s.convertedLocal = localTimeOf(second);
        s.convertedSecond = second;
        ++s.conversions;
    }
    return DateTime{s.convertedLocal.ticks + duration_cast<Ticks>(sinceEpoch - wholeSeconds).count()};
}

long long WallClock::localConversions() {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    return s.conversions;
}

void WallClock::useSystemClock() {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    s.simulated = false;
    s.pendingTicks = 0.0;
    // The time zone may have been changed while simulated.
    s.convertedSecond = std::numeric_limits<long long>::min();
}

void WallClock::startAt(DateTime start) {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    s.simulated = true;
    s.current = start;
    s.pendingTicks = 0.0;
}

void WallClock::advance(double seconds) {
    if (!std::isfinite(seconds)) throw std::invalid_argument("WallClock::advance: not a finite number of seconds");
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    if (!s.simulated) return;
    const double exact = seconds * static_cast<double>(kTicksPerSecond) + s.pendingTicks;
    const double whole = std::round(exact);
    if (!(std::fabs(whole) <= static_cast<double>(DateTime::maxValue().ticks))) {
        throw std::out_of_range("WallClock::advance: the step leaves the DateTime range");
    }
    const DateTime next = s.current + TimeSpan{static_cast<int64_t>(whole)};  // throws past the range
    s.current = next;
    s.pendingTicks = exact - whole;
}

bool WallClock::isSimulated() {
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    return s.simulated;
}

}  // namespace platform
