// Whether the real game touches the heap in steady flight. "World New" is loaded in Free mode as
// the game loads it (content, registered types, a fresh preferences store in a temp folder, the
// trace attached, the sound running on the silent output), in two ways:
//   Headless  each frame runs as the windowed driver runs one, the widget pass included, only
//             without drawing;
//   Windowed  the windowed driver's own frames in a 1280x720 window: the 3D picture, the GUI
//             frame and the widgets drawn into it, the swap. The window is shown, since a hidden
//             one never has the focus and the game pauses without it; run under Xvfb to keep it
//             off the desktop (xvfb-run -a -s "-screen 0 1280x720x24" <binary>). Without a
//             display it uses SDL's offscreen driver; with no OpenGL 3.3 at all the row is
//             skipped and says why. With a software renderer this row takes a minute or two.
// Once the helicopter has landed on its pad, the throttle stick spins it up and lifts it off; it
// then climbs gently with the cyclic pushed half forward. After 10 s of that, with no island
// loading, the island checks have run several times and every buffer has seen its largest text,
// and then:
//   flight   600 frames of the same steady flight are counted (the day clock turns an hour in
//            them, so the clock's texts change and a new wind is drawn);
//   cameras  the camera button switches to each of the model's other cameras in turn, and
//            after 45 frames 200 frames of flight through it are counted; then back to the
//            chase view;
//   keyboard the sticks are let go and W and Right held (forward in a right turn, as a desktop
//            player flies), and after 45 frames 300 frames are counted;
//   paused   the pause button is pressed, and after 45 frames for the page to settle, 300
//            frames on the pause page are counted; the page is then left again.
//
// Every allocation counts: operator new, and Bullet's and Dear ImGui's allocators, which are
// routed through the same counter. A frame that sends an analytics event (the frame-rate
// monitor reports every 10 s) is counted apart and reported on its own line: an event is a rare
// thing that writes a log line, a file line and a trace record, not a steady frame.
//
// Counters: allocs_per_frame_flight, allocs_per_frame_paused, allocs_other_cameras and
// allocs_keyboard (all must be 0); allocs_flight and allocs_paused; islands_loaded (at the end of
// the flight count: a change during it would mean the flight crossed an island border and the
// count is not of a steady frame); height_m and speed_ms (where and how fast it flew, so that a
// run that crashed shows); cameras (how many the model has).
//
// The program ends with one line on allocations per row and exits with status 2 if any count is
// not 0. --alloc-backtraces=N prints a stack for the first N counted allocations; resolve the
// "(+0x...)" offsets with addr2line -f -C -i -e <binary>, or break on
// aerolith_counted_allocation in gdb. Build in Release.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "app/WindowedDriver.h"
#include "game/GameManager.h"
#include "helicopter/ChangeCameras.h"
#include "helicopter/HelicopterManagerScript.h"
#include "input/UIInputData.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/gui/GuiWidgets.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/window/Window.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/PlayerModel.h"
#include "services/LocalServices.h"
#include "world/ObjectLoader.h"

#include "AllocationCounter.h"

using bench_support::counted;
using bench_support::countingOn;

namespace {

using Aerolith::Helicopter::HelicopterManagerScript;

constexpr double kFrameSeconds = 1.0 / 45.0;
constexpr int kFlightFrames = 600;
constexpr int kPausedFrames = 300;
constexpr int kPageSettleFrames = 45;
constexpr int kCameraFrames = 200;
constexpr int kKeyboardFrames = 300;
constexpr double kSettleSeconds = 10.0;
constexpr double kGiveUpSeconds = 60.0;

// The game as Launch sets it up, with a frame loop the benchmark drives.
class FlightRun {
public:
    FlightRun(const std::filesystem::path& dir, bool windowed)
        : analyticsFile_(dir / services::LocalServices::analyticsFileName),
          trace_(dir / "trace.jsonl"),
          store_((std::filesystem::remove(dir / "prefs.sqlite3"), dir / "prefs.sqlite3")),
          services_(dir) {
        platform::Trace::use(&trace_);
        platform::PlayerPrefs::use(&store_);
        GameManager::instance().gameMode = GameMode::Free;
        platform::Input::reset();
        if (windowed) {
            window_ = platform::Window::open({1280, 720, false, 0, false, "bench"}, whyNoWindow_);
            if (!window_) return;
        }
        engine_.emplace();
        engine_->resources().setWaitForBackgroundWork(true);
        engine_->scenes().activateNow("World New");
        if (window_) driver_.emplace(*engine_, *window_, app::WindowedSettings{std::nullopt, false, std::nullopt}, nullptr);
    }
    ~FlightRun() {
        driver_.reset();
        engine_.reset();
        window_.reset();
        // The data-asset singletons hold the first engine's shared values for the rest of the
        // process; the next run's engine loads its own.
        Aerolith::UIInputData::resetInstanceForTests();
        GameplayData::resetInstanceForTests();
        Aerolith::GameSettings::resetInstanceForTests();
        PlayerModel::resetInstanceForTests();
        platform::Input::reset();
        platform::PlayerPrefs::use(nullptr);
        platform::Trace::use(nullptr);
    }
    FlightRun(const FlightRun&) = delete;
    FlightRun& operator=(const FlightRun&) = delete;

    // Empty once the game runs; why there is no window otherwise.
    const std::string& whyNotRunning() const { return whyNoWindow_; }

    void frame() {
        if (driver_) {
            driver_->frame(kFrameSeconds);
            return;
        }
        // The windowed driver's order, without the drawing.
        platform::WallClock::advance(kFrameSeconds);
        engine_->step(kFrameSeconds);
        widgets_.run(engine_->world());
        engine_->gui();
        engine_->endFrame();
        platform::Input::endFrame();
        trace_.sampleIfDue();
    }

    // Frames until `done` or kGiveUpSeconds of game; false when it gave up.
    template <class Done>
    bool runUntil(Done done) {
        const double until = seconds() + kGiveUpSeconds;
        while (!done()) {
            if (seconds() > until) return false;
            frame();
        }
        return true;
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }

    double seconds() { return engine_->time().unscaledTime; }
    // The size of the analytics events file: it grows by a line with every event sent.
    uintmax_t analyticsBytes() const {
        std::error_code none;
        const uintmax_t bytes = std::filesystem::file_size(analyticsFile_, none);
        return none ? 0 : bytes;
    }
    HelicopterManagerScript* helicopter() const { return platform::findObjectOfType<HelicopterManagerScript>(); }
    HState state() const {
        const HelicopterManagerScript* h = helicopter();
        return h ? h->state() : HState::OnStart;
    }
    bool islandLoading() const {
        std::vector<ObjectLoader*> loaders;
        platform::findObjectsOfType(loaders);
        for (const ObjectLoader* loader : loaders) {
            if (loader->loadingInProgress) return true;
        }
        return false;
    }

private:
    std::filesystem::path analyticsFile_;
    platform::Trace trace_;
    platform::PreferencesStore store_;
    services::LocalServices services_;
    std::string whyNoWindow_;
    // Before the engine, so that it closes after it: the renderer frees its GPU objects in the
    // window's GL context.
    std::unique_ptr<platform::Window> window_;
    std::optional<platform::Engine> engine_;
    platform::WidgetPass widgets_;
    std::optional<app::WindowedDriver> driver_;
};

// Frames that sent an analytics event (the frame-rate monitor's report every 10 s): a report is
// written to the log, the events file and the trace, which builds its texts on the heap. Those
// frames are a rare event, not steady flight, so they are counted apart.
struct ReportFrames {
    long long allocations = 0;
    int frames = 0;
};
ReportFrames reportFrames;

// The allocations of `frames` steady frames, each counted on its own so that a frame that sent an
// analytics event goes to reportFrames instead.
long long countAllocations(FlightRun& run, int frames) {
    long long steady = 0;
    for (int i = 0; i < frames; ++i) {
        const uintmax_t eventsBefore = run.analyticsBytes();
        counted.store(0);
        countingOn.store(true);
        run.runFrames(1);
        countingOn.store(false);
        if (run.analyticsBytes() != eventsBefore) {
            reportFrames.allocations += counted.load();
            ++reportFrames.frames;
        } else {
            steady += counted.load();
        }
    }
    return steady;
}

struct AllocationResult {
    const char* name = nullptr;
    long long flight = 0;
    long long paused = 0;
    long long otherCameras = 0;
    long long keyboard = 0;
};
std::vector<AllocationResult> allocationResults;

// How many cameras the flying model has, its chase view included.
size_t cameraCount() {
    const ChangeCameras* switcher = platform::findObjectOfType<ChangeCameras>();
    return switcher ? switcher->cameras.size() : 1;
}

// Steady flight seen through each of the model's other cameras in turn (the camera button cycles
// them, and back to the chase view at the end): the allocations counted over all of them, or -1
// when the button did not switch.
long long countOtherCameras(FlightRun& run) {
    const size_t cameras = cameraCount();
    long long allocations = 0;
    for (size_t i = 1; i < cameras; ++i) {
        platform::WidgetAutomation::click("World/Canvas/GameUI/Camera");
        run.runFrames(kPageSettleFrames);
        if (ChangeCameras::currentCamera != static_cast<int>(i)) return -1;
        allocations += countAllocations(run, kCameraFrames);
    }
    platform::WidgetAutomation::click("World/Canvas/GameUI/Camera");
    run.runFrames(kPageSettleFrames);
    return allocations;
}

// Steady flight on the keyboard instead of the sticks: forward (W) in a right turn (Right), as a
// desktop player flies, counted after 45 frames for the keys to take the controls over.
long long countKeyboardFlight(FlightRun& run) {
    platform::Input::setStick("throttle", {0.0f, 0.0f}, false);
    platform::Input::setStick("cyclic", {0.0f, 0.0f}, false);
    platform::Input::setKey(platform::Key::W, true);
    platform::Input::setKey(platform::Key::Right, true);
    run.runFrames(kPageSettleFrames);
    const long long allocations = countAllocations(run, kKeyboardFrames);
    platform::Input::setKey(platform::Key::W, false);
    platform::Input::setKey(platform::Key::Right, false);
    return allocations;
}

// Bullet and Dear ImGui take their memory from malloc, past operator new; routed through the
// counter, their allocations count (and show backtraces) as well.
void* countedBulletAllocation(size_t size) { return bench_support::allocate(size); }
void* countedGuiAllocation(size_t size, void*) { return bench_support::allocate(size); }
void releaseGuiAllocation(void* p, void*) { std::free(p); }

// Lands, takes off and flies until the flight is steady; an error message when it could not.
const char* flyUntilSteady(FlightRun& run) {
    if (!run.runUntil([&] { return run.state() == HState::Landed; })) return "the helicopter never landed on its pad";
    platform::Input::setStick("throttle", {0.0f, 1.0f}, true);
    if (!run.runUntil([&] { return run.state() == HState::InAir; })) return "the helicopter never took off";
    platform::Input::setStick("throttle", {0.0f, 0.4f}, true);
    platform::Input::setStick("cyclic", {0.0f, 0.5f}, true);
    const double settled = run.seconds() + kSettleSeconds;
    if (!run.runUntil([&] { return run.seconds() >= settled && !run.islandLoading(); }))
        return "an island never finished loading";
    return nullptr;
}

void flightAllocations(benchmark::State& state, const char* name, bool windowed) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "aerolith-bench-flight-allocations";
    std::filesystem::create_directories(dir);
    // The day clock turns an hour during the counted flight: new clock texts, a new wind.
    platform::WallClock::startAt(*platform::parseDateTime("2026-06-01T10:59:40"));
    for (auto _ : state) {
        FlightRun run(dir, windowed);
        if (!run.whyNotRunning().empty()) {
            state.SkipWithError(("no window: " + run.whyNotRunning()).c_str());
            break;
        }
        if (const char* error = flyUntilSteady(run)) {
            state.SkipWithError(error);
            break;
        }
        const long long flight = countAllocations(run, kFlightFrames);
        const int islands = ObjectLoader::countOfLoadedObjects;
        const HelicopterManagerScript* helicopter = run.helicopter();
        const platform::Vector3 position = helicopter->transform().position();
        const float speed = glm::length(helicopter->getComponent<platform::Rigidbody>()->velocity());
        const long long otherCameras = countOtherCameras(run);
        const long long keyboard = countKeyboardFlight(run);
        const HState flying = run.state();

        platform::WidgetAutomation::click("World/Canvas/GameUI/Pause");
        run.runFrames(kPageSettleFrames);
        const bool pausedOk = platform::Time::timeScale() == 0.0f;
        const long long paused = countAllocations(run, kPausedFrames);
        platform::WidgetAutomation::click("World/Canvas/PausePage/Continue");
        run.runFrames(kPageSettleFrames);

        if (otherCameras < 0) state.SkipWithError("the camera button did not switch cameras");
        if (flying != HState::InAir) state.SkipWithError("the helicopter was not flying during the count");
        if (!pausedOk) state.SkipWithError("the pause page did not stop the game");
        allocationResults.push_back({name, flight, paused, otherCameras, keyboard});
        state.counters["allocs_per_frame_flight"] = static_cast<double>(flight) / kFlightFrames;
        state.counters["allocs_per_frame_paused"] = static_cast<double>(paused) / kPausedFrames;
        state.counters["allocs_flight"] = static_cast<double>(flight);
        state.counters["allocs_paused"] = static_cast<double>(paused);
        state.counters["allocs_other_cameras"] = static_cast<double>(otherCameras);
        state.counters["allocs_keyboard"] = static_cast<double>(keyboard);
        state.counters["cameras"] = static_cast<double>(cameraCount());
        state.counters["islands_loaded"] = islands;
        state.counters["height_m"] = position.y;
        state.counters["speed_ms"] = speed;
    }
    platform::WallClock::useSystemClock();
    std::filesystem::remove_all(dir);
}

void BM_FlightAllocationsHeadless(benchmark::State& state) { flightAllocations(state, "headless", false); }
void BM_FlightAllocationsWindowed(benchmark::State& state) { flightAllocations(state, "windowed", true); }

BENCHMARK(BM_FlightAllocationsHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightAllocationsWindowed)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::takeBacktraceFlag(argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    btAlignedAllocSetCustom(countedBulletAllocation, std::free);
    ImGui::SetAllocatorFunctions(countedGuiAllocation, releaseGuiAllocation);

    platform::setContentRoot(AEROLITH_CONTENT_DIR);
    platform::Log::setQuiet(true);
    platform::Layers::loadFromContent();
    app::registerTypes();
    platform::AudioOptions silent;
    silent.silent = true;
    platform::Audio::init(silent);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Audio::shutdown();

    bool allZero = true;
    for (const AllocationResult& r : allocationResults) {
        std::printf("\nHeap allocations, %s: steady flight %lld over %d frames = %.3f per frame; "
                    "paused %lld over %d frames = %.3f per frame",
                    r.name, r.flight, kFlightFrames, static_cast<double>(r.flight) / kFlightFrames, r.paused,
                    kPausedFrames, static_cast<double>(r.paused) / kPausedFrames);
        std::printf("; other cameras %lld over %d frames each; keyboard %lld over %d frames", r.otherCameras,
                    kCameraFrames, r.keyboard, kKeyboardFrames);
        allZero = allZero && r.flight == 0 && r.paused == 0 && r.otherCameras == 0 && r.keyboard == 0;
    }
    std::printf("\nFrames that sent an analytics event (not counted above): %d, with %lld allocations\n",
                reportFrames.frames, reportFrames.allocations);
    if (!allZero) {
        std::printf("NOT ZERO: rerun with --alloc-backtraces=5 to see where.\n");
        return 2;
    }
    return 0;
}
