#pragma once
// The game's only source of calendar time. Windowed runs read the system clock; the headless
// driver switches to a simulated clock that starts at a chosen date and moves only when the
// driver advances it (by each frame's unscaled time), so a scripted run sees the same dates
// every time. Safe to call from any thread.
//
// The system clock is read every frame; its conversion to local time is made once per whole
// second and the fraction added to it, so the result is the same as localNow() without a time
// zone lookup per frame.
#include "platform/diagnostics/DateTime.h"

namespace platform {

class WallClock {
public:
    // System mode: localNow(). Simulated mode: the start plus everything advanced since.
    static DateTime now();

    // Back to the system clock (the default); advance() then does nothing.
    static void useSystemClock();

    // Simulated mode from `start`, forgetting anything advanced before.
    static void startAt(DateTime start);

    // Moves the simulated clock on; ignored in system mode. Negative values move it back (a
    // test may rewind). Sub-tick fractions are carried to the next call, so many small frames
    // add up to the same time as one long step. Throws std::invalid_argument for a non-finite
    // value and std::out_of_range past DateTime::maxValue().
    static void advance(double seconds);

    static bool isSimulated();

    // How many local-time conversions the system mode has made in this process.
    static long long localConversions();
};

}  // namespace platform
