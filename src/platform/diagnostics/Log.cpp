/*
 * Writes each message to a coloured stderr console and hands it to one optional listener. Both
 * live in a single LogState, whose mutex serialises messages and settings changes across threads.
 * The info, warning and error calls all go through write.
 */
#include "platform/diagnostics/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    Log::Listener listener;
    bool quiet = false;
    std::shared_ptr<spdlog::logger> console;

    // "%v" prints the bare message, so write adds the prefixes itself.
    LogState() : console(spdlog::stderr_color_mt("aerolith")) { console->set_pattern("%v"); }
};

LogState& state() {
    static LogState instance;
    return instance;
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) {
        switch (level) {
            // Passing text as an argument to "{}" keeps braces inside it from being read as format
            // fields.
            case LogLevel::Info: s.console->info("{}", text); break;
            case LogLevel::Warning: s.console->warn("warning: {}", text); break;
            case LogLevel::Error: s.console->error("error: {}", text); break;
        }
    }
    // Quiet mode silences only the console. The listener runs with the mutex held, so it must not
    // call Log itself.
    if (s.listener) s.listener(level, text);
}

void Log::setListener(Listener listener) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

void Log::setQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

}  // namespace platform
