#pragma once
// The part of a run that follows the automation script, the same in a window and without one:
// between two frames the commands run in order up to the next wait, and the script ends the run
// when it says quit or runs out. What the drivers do differently is theirs to say: how a wait is
// measured (whole frames headless, unscaled seconds in a window) and what a screenshot is.
// "fly to" and "land" are waits too: the lines after them run once the pilot has done its task
// (app/ScriptPilot.h), and a task that fails ends the run.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/AutomationScript.h"
#include "app/ScriptPilot.h"

namespace app {

enum class StopReason {
    ScriptQuit,       // the script said quit
    EndOfScript,      // the script ran out and no --max-seconds keeps the game going
    MaxSeconds,       // --max-seconds of unscaled time went by
    ApplicationQuit,  // the game asked to quit
    PilotFailed,      // "fly to" or "land" could not be done (the log says why)
};
std::string_view stopReasonName(StopReason reason);
// The last record of a run's trace, which is then flushed; nothing without a trace.
void writeQuitRecord(StopReason reason);

class ScriptRunner {
public:
    // `script` may be null (no automation); it must outlive the runner. `endsWithScript` is false
    // when something else (--max-seconds) decides how long the game goes on after the last line.
    ScriptRunner(const AutomationScript* script, bool endsWithScript);
    virtual ~ScriptRunner() = default;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    bool hasScript() const { return script_ != nullptr; }

    // Runs the commands that are due, until a wait that has not run out, a pilot's task, or the
    // end of the script; the reason to stop if the script gives one. Call once before each frame:
    // the pilot steers here.
    std::optional<StopReason> runCommands();

protected:
    // Whether the last wait the script started is still running.
    virtual bool waiting() const = 0;
    virtual void startWait(double seconds) = 0;
    // True when the picture is taken at the next frame: the commands after it then wait for that
    // frame, so that the picture shows the game as the script saw it at this line.
    virtual bool takeScreenshot(const std::string& file) = 0;

private:
    const AutomationScript* script_;
    bool endsWithScript_;
    ScriptPilot pilot_;
    size_t next_ = 0;
};

}  // namespace app
