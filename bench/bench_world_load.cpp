// How long the world takes to load until the helicopter stands on its pad: a whole headless run
// of "World New" in Free mode (scene build, the start island streamed in, the helicopter spawned
// and dropped onto the pad), stopped 0.6 s of game time in, by when it has landed (the trace of
// every repetition is checked for the Landed state). Headless runs do not draw, so this is the
// game's own share of the load. Build in Release; the result is the median of the wall times.
#include <benchmark/benchmark.h>

#include <chrono>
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

BENCHMARK(BM_WorldLoadsUntilLanded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
