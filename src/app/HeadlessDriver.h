#pragma once
// The game loop without a window: fixed frame time, input from an automation script, nothing
// drawn. Between two frames it runs the script's commands up to the next wait; after each frame
// it advances the simulated wall clock, clears the input edges and lets the trace sample.
#include <optional>
#include <string_view>

#include "app/AutomationScript.h"

namespace platform {
class Engine;
}

namespace app {

enum class StopReason {
    ScriptQuit,       // the script said quit
    EndOfScript,      // the script ran out and no --max-seconds keeps the game going
    MaxSeconds,       // --max-seconds of unscaled time went by
    ApplicationQuit,  // the game asked to quit
};
std::string_view stopReasonName(StopReason reason);

struct DriverSettings {
    double frameSeconds = 1.0 / 45.0;
    std::optional<double> maxSeconds;
    // Frames wait for the wall clock, so that a recording of the sound (which the audio device
    // makes in real time) lines up with the game.
    bool realTime = false;
};

class HeadlessDriver {
public:
    // `script` may be null (no automation); it must outlive the driver.
    HeadlessDriver(platform::Engine& engine, DriverSettings settings, const AutomationScript* script);

    // Runs frames until one of the stop reasons; writes a "quit" record and flushes the trace.
    StopReason run();

private:
    // Runs commands until a wait that takes frames; a reason to stop, if the commands give one.
    std::optional<StopReason> runCommands();
    void execute(const ScriptCommand& command);

    platform::Engine& engine_;
    DriverSettings settings_;
    const AutomationScript* script_;
    size_t next_ = 0;
    long framesToWait_ = 0;
};

}  // namespace app
