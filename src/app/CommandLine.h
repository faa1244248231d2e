#pragma once
// The command line:
//   aerolith [--headless] [--script FILE] [--trace FILE] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS]
//            [--prefs PATH] [--scene NAME] [--mode NAME] [--frame-dt SECONDS] [--max-seconds S]
//            [--content DIR] [--show-fps]
// Values are checked here where they can be without touching the game (numbers, dates, names);
// the scene, the script and the files are checked by runGame, with the same kind of message.
#include <optional>
#include <string>

#include "app/Launch.h"

namespace app {

struct CommandLine {
    std::optional<LaunchOptions> options;  // set when the game should run
    int exitCode = 0;                      // otherwise: how to exit
    std::string text;                      // and what to print: help (stdout) or an error (stderr)
};

CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace app
