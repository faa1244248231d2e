#pragma once
// The game loop without a window: fixed frame time, input from an automation script, nothing
// drawn. Between two frames it runs the script's commands up to the next wait; after each frame
// it advances the simulated wall clock, clears the input edges and lets the trace sample.
#include <optional>
#include <string>

#include "app/AutomationScript.h"
#include "app/ScriptRunner.h"

namespace platform {
class Engine;
}

namespace app {

struct DriverSettings {
    double frameSeconds = 1.0 / 45.0;
    std::optional<double> maxSeconds;
    // Frames wait for the wall clock, so that a recording of the sound (which the audio device
    // makes in real time) lines up with the game.
    bool realTime = false;
};

class HeadlessDriver : private ScriptRunner {
public:
    // `script` may be null (no automation); it must outlive the driver.
    HeadlessDriver(platform::Engine& engine, DriverSettings settings, const AutomationScript* script);

    // Runs frames until one of the stop reasons; writes a "quit" record and flushes the trace.
    StopReason run();

private:
    // Waits count whole frames; nothing is drawn, so a screenshot is only logged.
    bool waiting() const override { return framesToWait_ > 0; }
    void startWait(double seconds) override;
    bool takeScreenshot(const std::string& file) override;

    platform::Engine& engine_;
    DriverSettings settings_;
    long framesToWait_ = 0;
};

}  // namespace app
