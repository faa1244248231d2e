#pragma once
// The game clock. There is no pause flag of our own: the game is paused exactly when the engine's
// time scale is 0, which also stops physics, scaled waits and timers while the UI keeps running.
// Nothing counts pauses, so one release() ends any number of pause() calls.
//
// Main thread only.
#include <string>

#include "platform/diagnostics/DateTime.h"

class TimerUtil {
public:
    static bool paused();
    static void pause();
    static void release();
    // Unlike pause(), sets the scale even when it is already 0.
    static void stopTime();

    // "mm:ss" with at least two digits each; minutes are not capped, so 6000 s is "100:00".
    static std::string formatTime(float time);
    // "mm:ss" below an hour, "h:mm:ss" from one hour on (3725 s is "1:02:05").
    static std::string timeToString(float time);

    // Whole seconds from `from` to `to`; fractions of a second are dropped (toward zero).
    static float getDifference(platform::DateTime from, platform::DateTime to);
    // Whole seconds from now (the wall clock) to `date`; negative when `date` has passed.
    static float getDifferenceFromNow(platform::DateTime date);

    // A one-shot countdown on game time, so it stands still while the game is paused.
    // End time in seconds of game time; 0 means the timer is not running.
    float timerStopTime = 0.0f;

    // Starts the countdown unless one is running; a running one keeps its end time.
    bool startTimer(float timerTime);
    // True once game time has passed the end; the timer is then stopped. A timer that was never
    // started counts as finished as soon as any game time has passed.
    bool isTimeFinished();
    void reset();
};
