/*
 * Runs the game loop in a window. run() chooses the frame rate, sleeps and measures time, while
 * frame() carries one frame from window events through the script, the engine's step and the
 * drawing to the swap. State is the script runner and also holds what passes between these steps,
 * such as a screenshot's file name, which waits there until the picture has been drawn. The first
 * stop reason that frame() returns ends the loop.
 */
#include "app/WindowedDriver.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/gui/GuiLayer.h"
#include "platform/gui/GuiWidgets.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererImage.h"
#include "platform/window/Window.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// A stall longer than this (a debugger, a dragged window) is one long frame, not a catch-up.
constexpr double kLongestStall = 0.25;

std::string screenshotName() {
    // Colons are not allowed in Windows file names.
    std::string stamp = platform::formatDateTime(platform::WallClock::now());
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return "aerolith-" + stamp + ".png";
}

}  // namespace

struct WindowedDriver::State : ScriptRunner {
    platform::Engine& engine;
    platform::Window& window;
    WindowedSettings settings;
    platform::Renderer renderer;
    platform::GuiLayer gui;
    platform::WidgetPass widgets;
    // A point on the engine's unscaled clock, not a length; 0 means that no wait has been started.
    double waitUntil = 0.0;
    std::optional<std::filesystem::path> screenshot;
    bool focusPaused = false;
    float scaleBeforePause = 1.0f;
    bool audioPausedBefore = false;
    int vsyncFor = -1;  // the frame rate the vsync choice was made for
    // Holds a script's stop reason back for one frame while a screenshot is still to be saved.
    std::optional<StopReason> stopAfterFrame;

    State(platform::Engine& e, platform::Window& w, WindowedSettings s, const AutomationScript* sc)
        : ScriptRunner(sc, !s.maxSeconds), engine(e), window(w), settings(s), gui(w.nativeWindow(), w.nativeContext()) {}

    // Waits are unscaled seconds, with the same tolerance as the headless driver's frames.
    bool waiting() const override { return engine.time().unscaledTime + 1e-9 < waitUntil; }
    // A wait of 2 seconds started at 10.0 sets 12.0, and waiting() already lets the script go on
    // at 11.9999999995, so rounding in the summed frame times does not cost an extra frame.
    void startWait(double seconds) override { waitUntil = engine.time().unscaledTime + seconds; }
    bool takeScreenshot(const std::string& file) override {
        // Returning true makes runCommands leave its loop, so a second screenshot command runs a
        // frame later and does not overwrite this name.
        screenshot = file;
        return true;
    }
};

WindowedDriver::WindowedDriver(platform::Engine& engine, platform::Window& window, WindowedSettings settings,
                               const AutomationScript* script)
    : state_(std::make_unique<State>(engine, window, settings, script)) {
    platform::Log::info("window " + std::to_string(window.width()) + "x" + std::to_string(window.height()) + " on " +
                        std::string(window.videoDriver()) + ", " + std::string(window.rendererName()) +
                        (window.samples() > 0 ? ", " + std::to_string(window.samples()) + "x anti-aliasing" : ""));
}

WindowedDriver::~WindowedDriver() = default;

platform::Renderer& WindowedDriver::renderer() { return state_->renderer; }
platform::GuiLayer& WindowedDriver::gui() { return state_->gui; }

// There is one slot: a second request before the picture is saved replaces the first.
void WindowedDriver::requestScreenshot(const std::filesystem::path& file) { state_->screenshot = file; }

void WindowedDriver::onFocus(bool lost) {
    State& s = *state_;
    if (s.hasScript()) return;
    // A repeated loss of focus must not get in here, or the paused scale of 0 would be saved as
    // the one to restore.
    if (lost && !s.focusPaused) {
        s.focusPaused = true;
        s.scaleBeforePause = platform::Time::timeScale();
        s.audioPausedBefore = platform::AudioListener::pause();
        // The engine's own pause (time scale 0), as the game's pause menu uses it.
        platform::Time::setTimeScale(0.0f);
        platform::AudioListener::setPause(true);
    } else if (!lost && s.focusPaused) {
        s.focusPaused = false;
        // If the game paused itself meanwhile (its pause page), that pause stays.
        if (platform::Time::timeScale() == 0.0f) platform::Time::setTimeScale(s.scaleBeforePause);
        // Sound that was already paused when the focus went stays paused.
        platform::AudioListener::setPause(s.audioPausedBefore);
    }
}

void WindowedDriver::updateVsync(int frameRate) {
    State& s = *state_;
    // The initial -1 matches no target from run(), so the first call always makes the choice.
    if (frameRate == s.vsyncFor) return;
    s.vsyncFor = frameRate;
    // Vsync only when it cannot hold the game below its target; a software renderer has no
    // display to wait for.
    const int refresh = s.window.refreshRate();
    // On a 60 Hz display a target of 60 turns vsync on, while the default of 45 leaves the pacing
    // to the sleep in run(). A refresh rate of 0 keeps it off.
    const bool vsync = s.settings.pace && !s.window.softwareRenderer() && refresh > 0 && frameRate >= refresh;
    s.window.setVsync(vsync);
}

void WindowedDriver::saveScreenshot() {
    State& s = *state_;
    const std::filesystem::path file = *s.screenshot;
    // Emptied before the file is written, so a failed write is logged once and not tried again
    // every frame.
    s.screenshot.reset();
    const platform::Image image = platform::readFramebuffer(s.window.pixelWidth(), s.window.pixelHeight());
    std::string error;
    if (platform::writePng(file, image, error)) {
        platform::Log::info("screenshot " + file.string() + " (" + std::to_string(image.width) + "x" +
                            std::to_string(image.height) + ")");
    } else {
        platform::Log::warning("screenshot " + file.string() + " failed: " + error);
    }
}

std::optional<StopReason> WindowedDriver::frame(double seconds) {
    State& s = *state_;
    const platform::WindowEvents events = s.window.poll(&s.gui);
    if (events.closeRequested) return StopReason::ApplicationQuit;
    if (events.focusLost) onFocus(true);
    if (events.focusGained) onFocus(false);
    if (auto stop = s.runCommands()) {
        // A script that ends right after a screenshot still gets its picture: one more frame.
        if (!s.screenshot) return stop;
        // This happens when a screenshot is the script's last line: it breaks the command loop,
        // and runCommands reports the end in the same call. The rest of this frame saves the
        // picture, then the last return hands the reason to run().
        s.stopAfterFrame = stop;
    }
    // After the script, so that a scripted F12 takes a picture as the real key does.
    if (platform::Input::getKeyDown(platform::Key::F12)) requestScreenshot(screenshotName());
    // Tested before the step, so no frame starts at or past the limit.
    if (s.settings.maxSeconds && s.engine.time().unscaledTime + 1e-9 >= *s.settings.maxSeconds)
        return StopReason::MaxSeconds;

    // Given the same seconds as the engine's step, so the two clocks move together under a fixed
    // frame too.
    platform::WallClock::advance(seconds);
    // A size of 0 is raised to 1, so that code dividing by the screen size does not meet a zero.
    platform::Screen::setSize(std::max(s.window.width(), 1), std::max(s.window.height(), 1));
    s.engine.step(seconds);
    platform::World& world = s.engine.world();
    s.renderer.render(world, s.window.pixelWidth(), s.window.pixelHeight());
    s.gui.beginFrame();
    s.widgets.run(world);
    s.engine.gui();
    s.gui.endFrame();
    // Must come before the swap, after which the back buffer's contents can no longer be relied
    // on.
    if (s.screenshot) saveScreenshot();
    s.window.swap();
    s.engine.endFrame();
    platform::Input::endFrame();
    if (platform::Trace* trace = platform::Trace::current()) trace->sampleIfDue();
    if (s.engine.time().quitRequested) return StopReason::ApplicationQuit;
    return s.stopAfterFrame;
}

StopReason WindowedDriver::run() {
    State& s = *state_;
    if (!s.hasScript() && !s.settings.maxSeconds) platform::Log::info("running until the window is closed");
    StopReason reason = StopReason::ApplicationQuit;
    Clock::time_point last = Clock::now();
    // The first frame has no measured length yet, so it takes the fixed length or 1/45 of a
    // second.
    double seconds = s.settings.fixedFrame ? *s.settings.fixedFrame : 1.0 / kDefaultFrameRate;
    for (;;) {
        // Read again for each frame because the game may change it while running.
        const int target = platform::Application::targetFrameRate() > 0 ? platform::Application::targetFrameRate()
                                                                          : kDefaultFrameRate;
        updateVsync(target);
        const Clock::time_point started = Clock::now();
        if (auto stop = frame(seconds)) {
            reason = *stop;
            break;
        }
        const double frameLength = s.settings.fixedFrame ? *s.settings.fixedFrame : 1.0 / target;
        // The deadline counts from the frame's start, so its work is included: at 45 frames a
        // second (22.2 ms), 9 ms of work leaves about 13 ms of sleep. A deadline already past does
        // not sleep.
        if (s.settings.pace) std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(
                                                                         std::chrono::duration<double>(frameLength)));
        if (s.settings.fixedFrame) continue;
        // The next frame advances the game by the time this one really took, pauses included.
        const Clock::time_point now = Clock::now();
        // A stall of 3 seconds advances the game by 0.25; the rest is dropped, because the next
        // measurement starts from now.
        seconds = std::min(std::chrono::duration<double>(now - last).count(), kLongestStall);
        last = now;
    }
    writeQuitRecord(reason);
    return reason;
}

}  // namespace app
