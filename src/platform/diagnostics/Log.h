#pragma once
// Plain-text diagnostic log. Lines go to standard error and to every listener (the trace
// writer listens), so a test can see exactly what the game said.
#include <functional>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // One listener at a time; pass an empty function to remove it. Called on the thread that logs.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static void setListener(Listener listener);
    // Silences standard error (tests that provoke errors on purpose keep their output readable).
    static void setQuiet(bool quiet);
};

}  // namespace platform
