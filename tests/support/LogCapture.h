#pragma once
// Collects what the game logs while it lives, and keeps deliberate failures off the test output.
#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture() {
        platform::Log::setQuiet(true);
        platform::Log::setListener([this](platform::LogLevel level, std::string_view text) {
            lines.emplace_back(text);
            switch (level) {
                case platform::LogLevel::Info: infos.emplace_back(text); break;
                case platform::LogLevel::Warning: warnings.emplace_back(text); problems.emplace_back(text); break;
                case platform::LogLevel::Error: errors.emplace_back(text); problems.emplace_back(text); break;
            }
        });
    }
    ~LogCapture() {
        platform::Log::setListener({});
        platform::Log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // True when a warning or an error says `word`.
    bool mentions(std::string_view word) const {
        for (const std::string& line : problems) {
            if (line.find(word) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines;  // everything, in order
    std::vector<std::string> infos, warnings, errors;
    std::vector<std::string> problems;  // warnings and errors
};

}  // namespace testing_support
