#include "app/HeadlessDriver.h"

#include <chrono>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/input/Input.h"

namespace app {

HeadlessDriver::HeadlessDriver(platform::Engine& engine, DriverSettings settings, const AutomationScript* script)
    : ScriptRunner(script, !settings.maxSeconds), engine_(engine), settings_(settings) {}

void HeadlessDriver::startWait(double seconds) { framesToWait_ = framesForWait(seconds, settings_.frameSeconds); }

bool HeadlessDriver::takeScreenshot(const std::string& file) {
    platform::Log::info("screenshot " + file + " skipped: the headless driver does not draw");
    return false;
}

StopReason HeadlessDriver::run() {
    if (!hasScript() && !settings_.maxSeconds)
        platform::Log::info("no script and no --max-seconds: running until the game quits");
    StopReason reason;
    const auto started = std::chrono::steady_clock::now();
    const double soundStarted = platform::Audio::deviceTime();
    for (;;) {
        if (auto stop = runCommands()) {
            reason = *stop;
            break;
        }
        // The same tolerance as the waits, so --max-seconds 1 at 0.1 s a frame is 10 frames.
        if (settings_.maxSeconds && engine_.time().unscaledTime + 1e-9 >= *settings_.maxSeconds) {
            reason = StopReason::MaxSeconds;
            break;
        }
        // The clock moves first, so that during frame n both it and Time.unscaledTime have
        // advanced by n frames.
        platform::WallClock::advance(settings_.frameSeconds);
        engine_.frame(settings_.frameSeconds);
        platform::Input::endFrame();
        if (platform::Trace* trace = platform::Trace::current()) trace->sampleIfDue();
        if (framesToWait_ > 0) --framesToWait_;
        if (settings_.realTime) {
            const double due = engine_.time().unscaledTime;
            const auto wallDue = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(due));
            std::this_thread::sleep_until(wallDue);
            // The output writes the sound at its own pace, which on a busy machine falls behind the
            // wall clock: the game waits for it, so what is heard stays in step with what happens.
            // A clock that stops holds each frame back half a second at most; an output without one, not at all.
            if (platform::Audio::available() && platform::Audio::deviceTime() > 0.0) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                while (platform::Audio::deviceTime() - soundStarted < due && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (engine_.time().quitRequested) {
            reason = StopReason::ApplicationQuit;
            break;
        }
    }
    writeQuitRecord(reason);
    return reason;
}

}  // namespace app
