/*
 * Works through the automation script's commands between frames and reports when the run should
 * end. runCommands steps the pilot first, then takes commands from a saved position until a wait,
 * a pilot task or a screenshot holds it. The derived driver supplies the clock and the screenshot
 * through virtual hooks.
 */
#include "app/ScriptRunner.h"

#include "platform/core/Trace.h"

namespace app {

std::string_view stopReasonName(StopReason reason) {
    switch (reason) {
        case StopReason::ScriptQuit: return "script";
        case StopReason::EndOfScript: return "end of script";
        case StopReason::MaxSeconds: return "max seconds";
        case StopReason::ApplicationQuit: return "application";
        case StopReason::PilotFailed: return "pilot";
    }
    return "unknown";
}

void writeQuitRecord(StopReason reason) {
    if (platform::Trace* trace = platform::Trace::current()) {
        trace->write("quit", {{"reason", stopReasonName(reason)}});
        trace->flush();
    }
}

ScriptRunner::ScriptRunner(const AutomationScript* script, bool endsWithScript)
    : script_(script), endsWithScript_(endsWithScript) {}

std::optional<StopReason> ScriptRunner::runCommands() {
    if (!script_) return std::nullopt;
    // Comes before the loop because a task begun in an earlier frame must be steered on, and one
    // that ends here lets the following commands run in this same call.
    if (pilot_.step() == ScriptPilot::Status::Failed) return StopReason::PilotFailed;
    const auto& commands = script_->commands();
    while (!waiting() && !pilot_.busy() && next_ < commands.size()) {
        // The position moves on before the command runs, so one that holds the loop is not run
        // twice.
        const ScriptCommand& command = commands[next_++];
        if (command.kind == CommandKind::Quit) return StopReason::ScriptQuit;
        if (command.kind == CommandKind::FlyTo || command.kind == CommandKind::Land) {
            // The sticks are set before this frame, not a frame late.
            if (pilot_.start(command) == ScriptPilot::Status::Failed)
                return StopReason::PilotFailed;
        } else if (command.kind == CommandKind::Wait) {
            startWait(command.seconds);
        } else if (command.kind == CommandKind::Screenshot) {
            if (takeScreenshot(command.target)) break;
        } else {
            applyInputCommand(command);
        }
    }
    // A script ending in a wait of 2 seconds ends the run after those seconds, not at once.
    if (!waiting() && !pilot_.busy() && next_ == commands.size() && endsWithScript_) return StopReason::EndOfScript;
    return std::nullopt;
}

}  // namespace app
