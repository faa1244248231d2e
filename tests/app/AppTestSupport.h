#pragma once
// Temporary folders, files and child processes for the application tests.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace app_test {

using TempDir = testing_support::TempDir;

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Every line of a trace, parsed; a line that is not JSON fails the test that reads it.
inline std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(readFile(file));
    std::string line;
    while (std::getline(lines, line)) {
        try {
            records.push_back(nlohmann::json::parse(line));
        } catch (const nlohmann::json::parse_error& e) {
            ADD_FAILURE() << "not a JSON line in " << file << ": " << line << " (" << e.what() << ")";
        }
    }
    return records;
}

inline std::vector<nlohmann::json> ofType(const std::vector<nlohmann::json>& records, const std::string& type) {
    std::vector<nlohmann::json> out;
    for (const auto& record : records) {
        if (record.value("type", "") == type) out.push_back(record);
    }
    return out;
}

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built game with `args`; standard output and error are captured.
// `environment` goes before the command as the shell reads it ("env -u DISPLAY", "VAR=value").
inline ProcessResult runAerolith(const std::vector<std::string>& args, const TempDir& dir,
                                 const std::string& environment = "") {
    // Appended piece by piece: chains of + on strings trip a false overlap warning in g++ 12.
    auto appendQuoted = [](std::string& to, const std::string& arg) {
        to += '\'';
        for (char c : arg) {
            if (c == '\'') to += "'\\''";
            else to += c;
        }
        to += '\'';
    };
    std::string command = environment;
    if (!command.empty()) command += ' ';
    appendQuoted(command, AEROLITH_BINARY_DIR "/aerolith");
    for (const std::string& arg : args) {
        command += ' ';
        appendQuoted(command, arg);
    }
    const auto out = dir / "stdout.txt";
    const auto err = dir / "stderr.txt";
    command += " >";
    appendQuoted(command, out.string());
    command += " 2>";
    appendQuoted(command, err.string());
    command += " </dev/null";
    const int status = std::system(command.c_str());
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

}  // namespace app_test
