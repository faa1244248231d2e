#pragma once
// Start-up and shut-down around the game loop: what main() runs once the command line is read.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/SharedTypes.h"
#include "missions/Level.h"
#include "platform/diagnostics/DateTime.h"

namespace app {

struct LaunchOptions {
    bool headless = false;
    std::filesystem::path script;              // empty: no automation script
    std::filesystem::path trace;               // empty: no trace
    std::optional<uint64_t> seed;              // none: a fresh seed, logged so the run can be repeated
    std::optional<platform::DateTime> clock;   // none: the system clock
    std::filesystem::path prefs;               // empty: defaultPreferencesPath()
    std::string scene = "Intro";
    // Set on the game manager before the first scene loads.
    std::optional<GameMode> mode;
    // The mission or training level of --level, chosen on the game manager with the mode.
    std::shared_ptr<const Level> level;
    std::string vehicle;                       // empty: the chosen helicopter; else an aeroplane's name
    double frameSeconds = 1.0 / 45.0;
    // --frame-dt was given: a windowed run then steps by frameSeconds too, not by the wall clock.
    bool fixedFrames = false;
    std::optional<double> maxSeconds;          // none: until the script or the game quits
    std::filesystem::path content;             // empty: the content folder of the build
    std::filesystem::path audioOut;            // empty: no sound device in a headless run
    // The window of a run with a display (ignored headless).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    // Draws the frame rate and the on-screen log wherever a scene holds them.
    bool showFps = false;
};

// Exit codes: 0 after a normal quit, 1 when the game cannot start (broken content, no store),
// 2 for a bad option value or script (the message names the option or the script line), 3 when
// the script's pilot could not fly to a point or land (the log and the trace say why).
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotStart = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPilotFailed = 3;

// Registers every class content may name. Safe to call more than once.
void registerTypes();

// Runs the game to its end and returns the exit code; errors are printed to standard error.
// Without --headless the game opens a window when there is a display with OpenGL 3.3, and
// otherwise runs headless after one log line saying why.
// Leaves the process as it found it (log listener, content root, clock, attached store and
// trace), so tests can run it more than once.
int runGame(const LaunchOptions& options);

}  // namespace app
