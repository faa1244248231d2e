// What a frame of the windowed game costs over the City island at 1280x720, for every quality
// preset (0 VeryLow .. 5 Best): the whole windowed frame (events, engine step, 3D picture, GUI,
// swap) and the 3D picture alone.
//
// Each preset opens its own window, because the multisample count is chosen when the window is
// made. The world scene starts in free flight on the City pad; during 450 warm-up frames the
// helicopter spins up, lifts off and climbs above the pad, then it hovers there turning slowly
// on its yaw (Right held), so the timed frames sweep the whole city skyline and the sea. 400
// frames are timed one by one, each ended with glFinish so the GPU's work is inside the time.
// The adaptive quality is held off in these rows, so each row draws the preset it names; the
// label gives that preset's own multisampling, shadow mode, shadow resolution and the shadow map
// actually drawn. BM_AdaptiveFlight instead starts at the launch preset with the adaptive quality
// on and flies 60 s of game time fed with the real duration of each frame, as the game does; its
// label lists the automatic levels it visited.
// Counters: frame_p50_ms, frame_p99_ms (the 99th percentile single frame), allocs_per_frame
// (global operator new calls during the timed frames; the render-only rows show the
// renderer's own). The windowed rows also split the frame: game_share (components, routines,
// timers, scene polling), physics_share (the physics steps) and draw_share (the rest: the 3D
// picture, the GUI, the swap and waiting for the GPU).
//
// Memory, read from /proc/self/smaps_rollup after the timed frames: rss_mb (resident) and
// anon_mb (anonymous pages, the heap included).
//
// Pin with taskset -c 0,1 for the 2-core figures.
// Run under Xvfb for the numbers that matter (bench/bench_render.sh does); without a display it
// uses SDL's offscreen driver and says so.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Launch.h"
#include "app/WindowedDriver.h"
#include "game/GameManager.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "progress/PerformanceUtilScript.h"
#include "progress/QualityManager.h"

// Replaces the global operator new: in this one file only.
#include "AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmUpFrames = 450;
constexpr int kTimedFrames = 400;
constexpr double kFrameSeconds = 1.0 / 45.0;

// The world scene in free flight in a window, as runGame sets it up.
struct Range {
    std::filesystem::path folder;
    std::unique_ptr<platform::PreferencesStore> store;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<app::WindowedDriver> driver;
    std::string whyNot;

    explicit Range(int quality) {
        // Held during the warm-up of every row: its frames are fed at a fixed rate, which would
        // otherwise read as the device's.
        PerformanceUtilScript::resetForTests();
        PerformanceUtilScript::adaptiveQuality = false;
        QualityManager::resetForTests();
        platform::QualitySettings::setQualityLevel(quality);
        std::string pattern = (std::filesystem::temp_directory_path() / "aerolith-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        platform::Layers::loadFromContent();
        app::registerTypes();
        store = std::make_unique<platform::PreferencesStore>(folder / "prefs.sqlite3");
        platform::PlayerPrefs::use(store.get());
        platform::Input::reset();
        window = platform::Window::open({1280, 720, false, platform::QualitySettings::antiAliasing(), false, "bench"},
                                        whyNot);
        if (!window) return;
        engine = std::make_unique<platform::Engine>();
        engine->resources().setWaitForBackgroundWork(true);
        GameManager::instance().gameMode = GameMode::Free;
        engine->scenes().activateNow("World New");
        driver = std::make_unique<app::WindowedDriver>(*engine, *window, app::WindowedSettings{std::nullopt, false, std::nullopt},
                                                       nullptr);
        // Lift off and climb clear of the pad, then turn on the spot over the city.
        for (int i = 0; i < kWarmUpFrames; ++i) {
            platform::Input::setKey(platform::Key::Up, i >= 30 && i < 430);
            driver->frame(kFrameSeconds);
        }
        platform::Input::setKey(platform::Key::Right, true);
    }
    ~Range() {
        driver.reset();
        engine.reset();
        window.reset();
        platform::PlayerPrefs::use(nullptr);
        store.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

void report(benchmark::State& state, std::vector<double>& ms, long long allocations) {
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
    state.counters["frame_p50_ms"] = at(0.5);
    state.counters["frame_p99_ms"] = at(0.99);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(ms.size());
}

// Resident and anonymous memory of the whole process, in MB.
void memory(benchmark::State& state) {
    // The first line names the address range; the fields follow as "Name:   123 kB".
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        char key[64];
        double kb = 0.0;
        if (std::sscanf(line.c_str(), "%63s %lf", key, &kb) != 2) continue;
        if (std::string_view(key) == "Rss:") state.counters["rss_mb"] = kb / 1024.0;
        if (std::string_view(key) == "Anonymous:") state.counters["anon_mb"] = kb / 1024.0;
    }
}

std::string labelText(benchmark::State& state, const Range& range, const platform::RenderStats& stats) {
    using platform::QualitySettings;
    std::string text(QualitySettings::levelName(static_cast<int>(state.range(0))));
    text += " msaa=" + std::to_string(range.window->samples());
    text += " shadows=" + std::string(platform::enumName(QualitySettings::shadows()));
    text += "/" + std::string(platform::enumName(QualitySettings::shadowResolution()));
    text += " shadowmap=" + std::to_string(stats.shadowMapSize);
    text += " draws=" + std::to_string(stats.drawCalls);
    return text;
}

void label(benchmark::State& state, const Range& range, const platform::RenderStats& stats) {
    state.SetLabel(labelText(state, range, stats));
}

// Sums of the engine's own timings over the timed frames; empty for the render-only rows.
struct Split {
    const platform::Engine* engine = nullptr;
    double game = 0.0, physics = 0.0, total = 0.0;
};

template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame, Split split = {}) {
    std::vector<double> ms;
    ms.reserve(kTimedFrames);
    bench_support::counted = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bench_support::countingOn = true;
        frame();
        bench_support::countingOn = false;
        platform::Renderer::finish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1e3);
        if (split.engine) {
            split.game += split.engine->timings().game;
            split.physics += split.engine->timings().physics;
            split.total += seconds;
        }
    }
    report(state, ms, bench_support::counted.load());
    memory(state);
    if (split.engine && split.total > 0.0) {
        state.counters["game_share"] = split.game / split.total;
        state.counters["physics_share"] = split.physics / split.total;
        state.counters["draw_share"] = 1.0 - (split.game + split.physics) / split.total;
    }
}

void BM_WindowedFrame(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)));
    if (!range.driver) {
        state.SkipWithError(("no window: " + range.whyNot).c_str());
        return;
    }
    timeFrames(state, [&] { range.driver->frame(kFrameSeconds); }, Split{range.engine.get()});
    label(state, range, range.driver->renderer().stats());
}

void BM_RenderOnly(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)));
    if (!range.driver) {
        state.SkipWithError(("no window: " + range.whyNot).c_str());
        return;
    }
    platform::Renderer& renderer = range.driver->renderer();
    timeFrames(state, [&] {
        renderer.render(range.engine->world(), range.window->pixelWidth(), range.window->pixelHeight());
    });
    label(state, range, renderer.stats());
}

// 60 s of game time, each frame fed the real duration of the one before, the adaptive quality
// choosing as in a flight. One iteration; the frame counters cover every frame of the flight.
void BM_AdaptiveFlight(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)));
    if (!range.driver) {
        state.SkipWithError(("no window: " + range.whyNot).c_str());
        return;
    }
    PerformanceUtilScript::resetForTests();
    std::vector<double> ms;
    std::string visited(platform::enumName(QualityManager::currentMode()));
    QualityManager::QualityMode last = QualityManager::currentMode();
    bench_support::counted = 0;
    for (auto _ : state) {
        double flown = 0.0, dt = kFrameSeconds, total = 0.0;
        while (flown < 60.0) {
            const auto start = Clock::now();
            bench_support::countingOn = true;
            range.driver->frame(dt);
            bench_support::countingOn = false;
            platform::Renderer::finish();
            flown += dt;
            dt = std::chrono::duration<double>(Clock::now() - start).count();
            total += dt;
            ms.push_back(dt * 1e3);
            if (QualityManager::currentMode() != last) {
                last = QualityManager::currentMode();
                visited += ">" + std::string(platform::enumName(last));
            }
        }
        state.SetIterationTime(total);
    }
    report(state, ms, bench_support::counted.load());
    memory(state);
    state.counters["frames"] = static_cast<double>(ms.size());
    state.SetLabel(labelText(state, range, range.driver->renderer().stats()) + " levels=" + visited);
    PerformanceUtilScript::resetForTests();
}

BENCHMARK(BM_WindowedFrame)->DenseRange(0, platform::QualitySettings::levelCount - 1)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOnly)->DenseRange(0, platform::QualitySettings::levelCount - 1)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdaptiveFlight)->Arg(platform::QualitySettings::launchLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::setContentRoot(AEROLITH_CONTENT_DIR);
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::fprintf(stderr, "no display: timing with SDL's offscreen driver (bench/bench_render.sh runs Xvfb)\n");
    }
    if (!std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
    platform::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
