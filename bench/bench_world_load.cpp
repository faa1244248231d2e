// How long the world takes to load until the helicopter stands on its pad: a whole headless run
// of "World New" in Free mode (scene build, the start island streamed in, the helicopter spawned
// and dropped onto the pad), stopped 0.6 s of game time in, by when it has landed (the trace of
// every repetition is checked for the Landed state). Headless runs do not draw, so this is the
// game's own share of the load. Build in Release; the result is the median of the wall times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Launch.h"
#include "platform/diagnostics/Log.h"

namespace {

void BM_WorldLoadsUntilLanded(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "aerolith-bench-world-load";
    std::filesystem::create_directories(dir);
    app::LaunchOptions options;
    options.headless = true;
    options.scene = "World New";
    options.mode = GameMode::Free;
    options.seed = 7;
    options.maxSeconds = 0.6;
    options.trace = dir / "trace.jsonl";
    platform::Log::setQuiet(true);
    for (auto _ : state) {
        std::filesystem::remove(dir / "prefs.sqlite3");
        options.prefs = dir / "prefs.sqlite3";
        const auto started = std::chrono::steady_clock::now();
        const int exitCode = app::runGame(options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        std::ifstream trace(options.trace);
        const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
        if (exitCode != 0 || text.find(R"("name":"Landed")") == std::string::npos) {
            state.SkipWithError("the run did not reach Landed");
            break;
        }
    }
    platform::Log::setQuiet(false);
    std::filesystem::remove_all(dir);
}

// How many times faster than real time a headless run plays in each state the content tests
// spend their time in: resting on the pad (rotor off, the helicopter's contacts held by the
// solver), in flight (hovering in a slow turn over the City) and on the pause page. Each
// repetition runs the same start twice, once with kStateSeconds more in the state, and divides
// those game seconds by the extra wall time, so loading the world is not counted. Each run is the
// game binary in its own process, as the content tests run it, with the trace on. Counter:
// x_real_time.
constexpr double kStateSeconds = 600.0;
constexpr double kSettleSeconds = 2.0;

const char* stateScript(int state) {
    switch (state) {
        case 0: return "wait 1.5\n";
        case 1: return "wait 1.5\nkey down Up\nwait 8\nkey up Up\nkey down Right\n";
        default: return "wait 1.5\nclick World/Canvas/GameUI/Pause\n";
    }
}

const char* stateName(int state) { return state == 0 ? "pad" : state == 1 ? "flight" : "paused"; }

// The game beside this benchmark in the build folder.
std::filesystem::path gameBinary() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "aerolith"; }

// The wall time of one headless run of the game (its own process, as the content tests run it),
// or a negative time when the run did not end in the state it was meant to hold.
double runState(const std::filesystem::path& dir, int state, double extraSeconds) {
    const std::filesystem::path script = dir / "state.txt";
    std::ofstream(script) << stateScript(state) << "wait " << extraSeconds << "\nquit\n";
    std::filesystem::remove(dir / "prefs.sqlite3");
    const std::filesystem::path trace = dir / "trace.jsonl";
    const std::string command = "'" + gameBinary().string() + "' --headless --scene 'World New' --mode Free --seed 7 --prefs '" +
                                (dir / "prefs.sqlite3").string() + "' --script '" + script.string() + "' --trace '" +
                                trace.string() + "' > /dev/null 2>&1";
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ifstream in(trace);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        if (line.find(R"("type":"sample")") != std::string::npos) last = line;
    }
    // The last position sample tells where the run ended up.
    if (status != 0 || last.empty()) return -1.0;
    const bool held = state == 0   ? last.find(R"("state":"Landed")") != std::string::npos
                      : state == 1 ? last.find(R"("state":"InAir")") != std::string::npos
                                   : last.find(R"("timescale":0.0)") != std::string::npos;
    return held ? seconds : -1.0;
}

void BM_HeadlessSpeed(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "aerolith-bench-headless-speed";
    std::filesystem::create_directories(dir);
    double speed = 0.0;
    for (auto _ : state) {
        // A couple of seconds in the state already, so that both runs end on a sample of it.
        const double base = runState(dir, which, kSettleSeconds);
        const double longer = runState(dir, which, kSettleSeconds + kStateSeconds);
        if (base < 0.0 || longer < 0.0) {
            state.SkipWithError((std::string("the run did not hold the state: ") + stateName(which)).c_str());
            break;
        }
        const double extra = std::max(longer - base, 1e-6);
        state.SetIterationTime(extra);
        speed = kStateSeconds / extra;
    }
    state.counters["x_real_time"] = speed;
    state.SetLabel(stateName(which));
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_WorldLoadsUntilLanded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeadlessSpeed)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
