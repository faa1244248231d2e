#pragma once
// The game loop in a window: frames at the target frame rate (Application::targetFrameRate, 45
// when the game sets none) on the wall clock, each one
//   window events into Input, the script's commands due at this moment, the engine's step,
//   the 3D picture, the GUI pass (retained widgets, then the components' onGUI), screenshots,
//   the swap, the end of the engine's frame.
// An automation script runs at frame boundaries as in a headless run, its waits measured in
// unscaled time rather than frames. F12 saves a screenshot; closing the window quits.
// With a fixed frame (--frame-dt) the game's time no longer follows the wall clock: the same
// script, seed, clock and preferences give the same trace, as long as the window keeps its size
// and nobody touches it (real input and a resized window are not part of the script).
//
// Losing the window's focus pauses the game as a phone pauses a backgrounded one: the time
// scale goes to 0 and the sound pauses; both come back as they were on return. A scripted run
// does not pause, since its waits are on the wall clock and would run out during the pause.
#include <filesystem>
#include <memory>
#include <optional>

#include "app/AutomationScript.h"
#include "app/ScriptRunner.h"

namespace platform {
class Engine;
class Window;
class GuiLayer;
class Renderer;
}  // namespace platform

namespace app {

struct WindowedSettings {
    std::optional<double> maxSeconds;
    // Off: frames follow each other at once (benchmarks time them).
    bool pace = true;
    // Set: every frame advances the game by exactly this many seconds, however long it really
    // took, so a scripted windowed run repeats itself like a headless one (frames are paced to
    // this length when `pace` is on, as they are while the sound is recorded).
    std::optional<double> fixedFrame;
};

class WindowedDriver {
public:
    static constexpr int kDefaultFrameRate = 45;

    // The window must outlive the driver, and `script` too when given.
    WindowedDriver(platform::Engine& engine, platform::Window& window, WindowedSettings settings,
                   const AutomationScript* script);
    ~WindowedDriver();
    WindowedDriver(const WindowedDriver&) = delete;
    WindowedDriver& operator=(const WindowedDriver&) = delete;

    // Runs frames until a stop reason; writes a "quit" record and flushes the trace.
    StopReason run();
    // One frame of `seconds` of unscaled time; a reason to stop when the run ends with it.
    std::optional<StopReason> frame(double seconds);
    // Saves the next frame drawn.
    void requestScreenshot(const std::filesystem::path& file);
    platform::Renderer& renderer();
    platform::GuiLayer& gui();

private:
    void onFocus(bool lost);
    void updateVsync(int frameRate);
    void saveScreenshot();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace app
