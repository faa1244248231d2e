// What a frame of the windowed game costs over the City island at 1280x720, for every quality
// preset (0 VeryLow .. 5 Best): the whole windowed frame (events, engine step, 3D picture, GUI,
// swap) and the 3D picture alone. BM_WindowedFrame also flies from the Port's first pad (its
// second argument: 0 the City, 1 the Port), over the cranes, stacks and ships.
//
// Each preset opens its own window, because the multisample count is chosen when the window is
// made. The world scene starts in free flight on the City pad at 11:00 on a fixed day; once the
// helicopter has landed, the throttle stick spins it up, lifts it off and climbs it over the
// rooftops, then it hovers there turning slowly on its yaw (the throttle stick a little to the
// right), so the timed frames sweep the whole city skyline and the sea. A row whose helicopter
// is not in the air by then fails. 400 frames are timed one by one, each ended with glFinish so
// the GPU's work is inside the time.
// The adaptive quality is held off in these rows, so each row draws the preset it names; the
// label gives that preset's own multisampling, shadow mode, shadow resolution and the shadow map
// actually drawn. BM_AdaptiveFlight instead starts at the launch preset with the adaptive quality
// on and flies 60 s of game time fed with the real duration of each frame, as the game does; its
// label lists the automatic levels it visited, and allocs_level_switches counts the allocations
// of the frames in which the level changed apart from allocs_per_frame (the other frames). A
// switch builds the new level's programs (some 50 allocations of ours), and llvmpipe, whose
// shader compiler is LLVM, allocates through operator new as well: some 6,000 times at a switch
// and a few hundred the first time a frame draws a state it has not compiled yet. No frame after
// a switch allocates for it. --alloc-backtraces=N prints a stack for the first N allocations.
// Counters: frame_p50_ms, frame_p99_ms (the 99th percentile single frame), allocs_per_frame
// (global operator new calls during the timed frames; the render-only rows show the
// renderer's own). The windowed rows also split the frame: game_share (components, routines,
// timers, scene polling), physics_share (the physics steps) and draw_share (the rest: the 3D
// picture, the GUI, the swap and waiting for the GPU), and gui_redrawn_kpx / gui_covered_kpx:
// thousands of the interface's pixels drawn again into its kept picture, and laid over the
// window, per frame.
//
// cpu_ms_per_frame is the CPU time of the whole process (the software renderer's threads
// included) over the timed frames, per frame: the work a frame takes, which other load on the
// machine disturbs much less than the frame times.
//
// Memory, read from /proc/self/smaps_rollup after the timed frames: rss_mb (resident) and
// anon_mb (anonymous pages, the heap included).
//
// Pin with taskset -c 0,1 for the 2-core figures.
//
// --shots=DIR times nothing: it writes the picture of every preset at two moments of the same
// flight (DIR/<preset>-<moment>.png). When DIR/before/ holds the same files from an earlier build,
// it also writes DIR/<preset>-<moment>-before-after.png, the earlier picture left and this one
// right, to see what a change did to each preset. --shots-level=N pictures preset N alone.
// Run under Xvfb for the numbers that matter (bench/bench_render.sh does); without a display it
// uses SDL's offscreen driver and says so.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Launch.h"
#include "common/SharedTypes.h"
#include "common/StoredKeys.h"
#include "app/WindowedDriver.h"
#include "game/GameManager.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/GuiLayer.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererImage.h"
#include "platform/window/Window.h"
#include "progress/PerformanceUtilScript.h"
#include "progress/QualityManager.h"
#include "helicopter/HelicopterManagerScript.h"
#include "input/UIInputData.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/WallClock.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/PlayerModel.h"
#include "world/ObjectLoader.h"

// Replaces the global operator new: in this one file only.
#include "AllocationCounter.h"

namespace {

using Aerolith::Helicopter::HelicopterManagerScript;
using Clock = std::chrono::steady_clock;
// Climbing at full throttle after lift-off, then settling into the hover before timing.
constexpr int kClimbFrames = 180;
constexpr int kSettleFrames = 90;
// The throttle stick's sideways deflection while the timed frames run: a slow yaw to the right.
constexpr float kTurnStick = 0.35f;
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

    explicit Range(int quality, Islands island = Islands::City) {
        // Held during the warm-up of every row: its frames are fed at a fixed rate, which would
        // otherwise read as the device's.
        PerformanceUtilScript::resetForTests();
        PerformanceUtilScript::adaptiveQuality = false;
        QualityManager::resetForTests();
        platform::QualitySettings::setQualityLevel(quality);
        // A fixed moment (noon on the fast day clock, late morning on the real one): every row and
        // every run sees the same sky and sun.
        platform::WallClock::startAt(*platform::parseDateTime("2026-06-01T11:30:00"));
        std::string pattern = (std::filesystem::temp_directory_path() / "aerolith-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        platform::Layers::loadFromContent();
        app::registerTypes();
        store = std::make_unique<platform::PreferencesStore>(folder / "prefs.sqlite3");
        platform::PlayerPrefs::use(store.get());
        if (island != Islands::City) {
            // As a bought island and a saved home would: the flight starts on its first pad.
            platform::PlayerPrefs::setInt(StoredKeys::loadPositionIsland, static_cast<int>(island));
            platform::PlayerPrefs::setInt(StoredKeys::loadPositionIndex, 0);
            platform::PlayerPrefs::setInt(StoredKeys::islandUnlocked(island), 1);
        }
        platform::Input::reset();
        window = platform::Window::open({1280, 720, false, platform::QualitySettings::antiAliasing(), false, "bench"},
                                        whyNot);
        if (!window) {
            whyNot = "no window: " + whyNot;
            return;
        }
        engine = std::make_unique<platform::Engine>();
        engine->resources().setWaitForBackgroundWork(true);
        GameManager::instance().gameMode = GameMode::Free;
        engine->scenes().activateNow("World New");
        driver = std::make_unique<app::WindowedDriver>(*engine, *window, app::WindowedSettings{std::nullopt, false, std::nullopt},
                                                       nullptr);
        if (const char* error = climbOffThePad()) whyNot = error;
    }
    ~Range() {
        driver.reset();
        engine.reset();
        window.reset();
        // The data-asset singletons would keep the first engine's shared values (the sticks among
        // them) for the rest of the process; the next row's engine loads its own.
        Aerolith::UIInputData::resetInstanceForTests();
        GameplayData::resetInstanceForTests();
        Aerolith::GameSettings::resetInstanceForTests();
        PlayerModel::resetInstanceForTests();
        platform::Input::reset();
        platform::PlayerPrefs::use(nullptr);
        store.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    Range(const Range&) = delete;
    Range& operator=(const Range&) = delete;

    bool flying() const { return driver && whyNot.empty(); }

    HState state() const {
        const HelicopterManagerScript* h = platform::findObjectOfType<HelicopterManagerScript>();
        return h ? h->state() : HState::OnStart;
    }
    bool islandLoading() const {
        std::vector<ObjectLoader*> loaders;
        platform::findObjectsOfType(loaders);
        return std::any_of(loaders.begin(), loaders.end(), [](const ObjectLoader* l) { return l->loadingInProgress; });
    }
    template <class Done>
    bool frameUntil(Done done, double seconds) {
        for (double flown = 0.0; !done(); flown += kFrameSeconds) {
            if (flown > seconds) return false;
            driver->frame(kFrameSeconds);
        }
        return true;
    }

    // Down on the pad, lifted off on the throttle stick and climbed over the rooftops, then
    // hovering there and turning slowly on the spot (the throttle stick held a little to the
    // right), so the timed frames sweep the skyline, the shore and the sea. Null when it flies.
    const char* climbOffThePad() {
        if (!frameUntil([&] { return state() == HState::Landed; }, 60.0)) return "the helicopter never landed on its pad";
        platform::Input::setStick("throttle", {0.0f, 1.0f}, true);
        if (!frameUntil([&] { return state() == HState::InAir; }, 30.0)) return "the helicopter never took off";
        for (int i = 0; i < kClimbFrames; ++i) driver->frame(kFrameSeconds);
        platform::Input::setStick("throttle", {kTurnStick, 0.0f}, true);
        if (!frameUntil([&] { return !islandLoading(); }, 60.0)) return "an island never finished loading";
        for (int i = 0; i < kSettleFrames; ++i) driver->frame(kFrameSeconds);
        if (state() != HState::InAir) return "the helicopter came down before the timed frames";
        return nullptr;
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
    text += " tris=" + std::to_string(stats.triangles);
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

// CPU time of the whole process, the software renderer's threads included: what a frame costs
// in work, which a busy machine changes far less than the time it takes.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame, Split split = {}) {
    std::vector<double> ms;
    ms.reserve(kTimedFrames);
    bench_support::counted = 0;
    const double cpuBefore = processCpuSeconds();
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
    state.counters["cpu_ms_per_frame"] = (processCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(ms.size());
    report(state, ms, bench_support::counted.load());
    memory(state);
    if (split.engine && split.total > 0.0) {
        state.counters["game_share"] = split.game / split.total;
        state.counters["physics_share"] = split.physics / split.total;
        state.counters["draw_share"] = 1.0 - (split.game + split.physics) / split.total;
    }
}

void BM_WindowedFrame(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)), static_cast<Islands>(state.range(1)));
    if (!range.flying()) {
        state.SkipWithError(range.whyNot.c_str());
        return;
    }
    // The interface's pixels drawn again and laid over, and the draw calls of every timed frame
    // (their median and the most in one frame).
    double redrawn = 0.0, covered = 0.0;
    std::vector<int> draws;
    draws.reserve(kTimedFrames);
    timeFrames(state, [&] {
        range.driver->frame(kFrameSeconds);
        const platform::GuiCanvas::Stats& gui = range.driver->gui().canvasStats();
        redrawn += gui.changedPixels;
        covered += gui.coveredPixels;
        draws.push_back(range.driver->renderer().stats().drawCalls);
    }, Split{range.engine.get()});
    state.counters["gui_redrawn_kpx"] = redrawn / 1e3 / static_cast<double>(kTimedFrames);
    state.counters["gui_covered_kpx"] = covered / 1e3 / static_cast<double>(kTimedFrames);
    std::sort(draws.begin(), draws.end());
    if (!draws.empty()) {
        state.counters["draws_p50"] = draws[draws.size() / 2];
        state.counters["draws_max"] = draws.back();
    }
    label(state, range, range.driver->renderer().stats());
}

// Where a windowed frame goes: the same flight as BM_WindowedFrame with the renderer waiting for
// the GPU after each of its passes, so that each is timed on its own (the waits take away the
// overlap of the driver's threads, so the parts add up to a little more than a frame). Counters:
// <pass>_ms, the median of each pass, engine_ms (the engine step) and gui_swap_ms (the rest of
// the frame: the interface built and drawn, the swap), each the median over the timed frames.
void BM_PassSplit(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)), static_cast<Islands>(state.range(1)));
    if (!range.flying()) {
        state.SkipWithError(range.whyNot.c_str());
        return;
    }
    platform::Renderer& renderer = range.driver->renderer();
    renderer.setPassTiming(true);
    constexpr size_t passes = platform::kRenderPassNames.size();
    std::array<std::vector<double>, passes + 2> parts;
    for (auto& p : parts) p.reserve(kTimedFrames);
    for (auto _ : state) {
        const auto start = Clock::now();
        range.driver->frame(kFrameSeconds);
        platform::Renderer::finish();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms * 1e-3);
        double rendered = 0.0;
        for (size_t i = 0; i < passes; ++i) {
            parts[i].push_back(renderer.stats().passMs[i]);
            rendered += renderer.stats().passMs[i];
        }
        const double engine = (range.engine->timings().game + range.engine->timings().physics) * 1e3;
        parts[passes].push_back(engine);
        parts[passes + 1].push_back(ms - rendered - engine);
    }
    renderer.setPassTiming(false);
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    for (size_t i = 0; i < passes; ++i) state.counters[std::string(platform::kRenderPassNames[i]) + "_ms"] = median(parts[i]);
    state.counters["engine_ms"] = median(parts[passes]);
    state.counters["gui_swap_ms"] = median(parts[passes + 1]);
    label(state, range, renderer.stats());
}

void BM_RenderOnly(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)));
    if (!range.flying()) {
        state.SkipWithError(range.whyNot.c_str());
        return;
    }
    platform::Renderer& renderer = range.driver->renderer();
    timeFrames(state, [&] {
        renderer.render(range.engine->world(), range.window->pixelWidth(), range.window->pixelHeight());
    });
    label(state, range, renderer.stats());
}

// What the edge smoothing costs a picture: the 3D picture alone, frames drawn in turn with the
// smoothing on and off over the same hover, so that a busy machine slows both alike. Counters:
// on_p50_ms, off_p50_ms and their difference, cost_ms. Only the presets that smooth are listed.
void BM_EdgeSmoothingCost(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)));
    if (!range.flying()) {
        state.SkipWithError(range.whyNot.c_str());
        return;
    }
    platform::Renderer& renderer = range.driver->renderer();
    std::vector<double> on, off;
    bool smooth = false;
    for (auto _ : state) {
        smooth = !smooth;
        platform::QualitySettings::setPostAntiAliasing(smooth);
        const auto start = Clock::now();
        renderer.render(range.engine->world(), range.window->pixelWidth(), range.window->pixelHeight());
        platform::Renderer::finish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        (smooth ? on : off).push_back(seconds * 1e3);
    }
    platform::QualitySettings::setPostAntiAliasing(true);
    auto median = [](std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0.0 : ms[ms.size() / 2];
    };
    state.counters["on_p50_ms"] = median(on);
    state.counters["off_p50_ms"] = median(off);
    state.counters["cost_ms"] = median(on) - median(off);
    label(state, range, renderer.stats());
}

// 60 s of game time, each frame fed the real duration of the one before, the adaptive quality
// choosing as in a flight. One iteration; the frame counters cover every frame of the flight.
void BM_AdaptiveFlight(benchmark::State& state) {
    Range range(static_cast<int>(state.range(0)));
    if (!range.flying()) {
        state.SkipWithError(range.whyNot.c_str());
        return;
    }
    PerformanceUtilScript::resetForTests();
    std::vector<double> ms;
    std::string visited(platform::enumName(QualityManager::currentMode()));
    QualityManager::QualityMode last = QualityManager::currentMode();
    bench_support::counted = 0;
    long long atSwitches = 0;
    for (auto _ : state) {
        double flown = 0.0, dt = kFrameSeconds, total = 0.0;
        while (flown < 60.0) {
            const auto start = Clock::now();
            bench_support::countingOn = true;
            const long long before = bench_support::counted.load();
            range.driver->frame(dt);
            bench_support::countingOn = false;
            platform::Renderer::finish();
            flown += dt;
            dt = std::chrono::duration<double>(Clock::now() - start).count();
            total += dt;
            ms.push_back(dt * 1e3);
            if (QualityManager::currentMode() != last) {
                atSwitches += bench_support::counted.load() - before;
                last = QualityManager::currentMode();
                visited += ">" + std::string(platform::enumName(last));
            }
        }
        state.SetIterationTime(total);
    }
    report(state, ms, bench_support::counted.load() - atSwitches);
    memory(state);
    state.counters["allocs_level_switches"] = static_cast<double>(atSwitches);
    state.counters["frames"] = static_cast<double>(ms.size());
    state.SetLabel(labelText(state, range, range.driver->renderer().stats()) + " levels=" + visited);
    PerformanceUtilScript::resetForTests();
}

// The moments pictured: right after the warm-up (the city ahead), and a quarter turn later.
constexpr std::array<int, 2> kShotFrames{0, 160};

platform::Image sideBySide(const platform::Image& left, const platform::Image& right) {
    platform::Image both;
    both.width = left.width + right.width;
    both.height = std::max(left.height, right.height);
    both.rgba.assign(static_cast<size_t>(both.width) * static_cast<size_t>(both.height) * 4, 0);
    for (int y = 0; y < both.height; ++y) {
        uint8_t* row = both.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(both.width) * 4;
        if (y < left.height)
            std::copy_n(left.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(left.width) * 4, left.width * 4, row);
        if (y < right.height)
            std::copy_n(right.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(right.width) * 4, right.width * 4,
                        row + static_cast<size_t>(left.width) * 4);
    }
    return both;
}

int writeShots(const std::filesystem::path& folder, int only) {
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (int level = 0; level < platform::QualitySettings::levelCount; ++level) {
        if (only >= 0 && level != only) continue;
        Range range(level);
        if (!range.flying()) {
            std::fprintf(stderr, "%s\n", range.whyNot.c_str());
            return 1;
        }
        int flown = 0;
        for (size_t moment = 0; moment < kShotFrames.size(); ++moment) {
            for (; flown < kShotFrames[moment]; ++flown) range.driver->frame(kFrameSeconds);
            const std::string name =
                std::string(platform::QualitySettings::levelName(level)) + "-" + std::to_string(moment) + ".png";
            range.driver->requestScreenshot(folder / name);
            range.driver->frame(kFrameSeconds);
            ++flown;
            std::string error;
            const auto after = platform::readPng(folder / name, error);
            if (!after) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
                ++failures;
                continue;
            }
            const std::filesystem::path earlier = folder / "before" / name;
            if (!std::filesystem::exists(earlier)) continue;
            const auto before = platform::readPng(earlier, error);
            const std::filesystem::path pair = folder / (name.substr(0, name.size() - 4) + "-before-after.png");
            if (!before || !platform::writePng(pair, sideBySide(*before, *after), error)) {
                std::fprintf(stderr, "%s: %s\n", pair.c_str(), error.c_str());
                ++failures;
            }
        }
        std::printf("%s pictured\n", std::string(platform::QualitySettings::levelName(level)).c_str());
    }
    return failures ? 1 : 0;
}

BENCHMARK(BM_WindowedFrame)->ArgsProduct({benchmark::CreateDenseRange(0, platform::QualitySettings::levelCount - 1, 1), {0, 1}})->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassSplit)->ArgsProduct({benchmark::CreateDenseRange(0, platform::QualitySettings::levelCount - 1, 1), {0, 1}})->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOnly)->DenseRange(0, platform::QualitySettings::levelCount - 1)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeSmoothingCost)->DenseRange(0, 2)->Iterations(kTimedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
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
    std::optional<std::filesystem::path> shots;
    int shotLevel = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--shots=")) shots = std::filesystem::path(arg.substr(8));
        if (arg.starts_with("--shots-level=")) shotLevel = std::atoi(argv[i] + 14);
    }
    if (shots) return writeShots(*shots, shotLevel);
    bench_support::takeBacktraceFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
