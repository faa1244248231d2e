// aerolith: reads the command line and runs the game. See app/CommandLine.h for the options.
#include <iostream>

#include "app/CommandLine.h"
#include "app/Launch.h"

int main(int argc, char** argv) {
    const app::CommandLine commandLine = app::parseCommandLine(argc, argv);
    if (!commandLine.options) {
        std::ostream& out = commandLine.exitCode == app::kExitOk ? std::cout : std::cerr;
        out << commandLine.text;
        if (!commandLine.text.empty() && commandLine.text.back() != '\n') out << '\n';
        return commandLine.exitCode;
    }
    return app::runGame(*commandLine.options);
}
