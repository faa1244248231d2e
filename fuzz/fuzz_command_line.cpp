// Any bytes as a command line, split into arguments at NUL bytes: options, or a refusal with
// exit code 2 and a message, never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"aerolith"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const app::CommandLine result = app::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!result.options && result.exitCode != 0 && result.exitCode != 2) std::abort();
    if (!result.options && result.text.empty()) std::abort();
    return 0;
}
