// What the engine itself costs a frame, before any game code does real work, and whether a
// steady-state frame touches the heap.
//
// The world is 1,000 scene objects: 100 carry a component that moves its transform every
// frame, the other 900 a component with no per-frame hook (the frame loop should never visit
// those). The scheduler variant swaps 10 of the idle components for ones that keep a step-wise
// routine going every frame and call a named operation on a repeating timer, so the cost of
// routines and timers shows against the same world.
//
// Frame cost: each benchmark runs 15 repetitions and reports mean, median, stddev and p99 of the
// repetition means (with 15 samples the p99 is the slowest repetition). The per-frame spread
// benchmarks time every frame on its own and report the median, the 99th percentile and the
// worst single frame as counters; they include one clock read per frame (tens of nanoseconds).
//
// Allocations: every global operator new is counted while counting is switched on. After 100
// warm-up frames, 1,000 frames are counted (300 of them paused at time scale 0) and the result
// is reported as allocs_per_frame, which must be 0. Run with --alloc-backtraces=N to print a
// stack for the first N allocations seen while counting (resolve the "(+0x...)" offsets with
// addr2line -f -C -i -e <binary>), or break on aerolith_counted_allocation in gdb.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include "AllocationCounter.h"

using bench_support::counted;
using bench_support::countingOn;

// ---------------------------------------------------------------------------------------------
// The world.

namespace {

constexpr double kFrameSeconds = 1.0 / 45.0;
constexpr int kObjects = 1000;
constexpr int kMovers = 100;
constexpr int kSchedulerUsers = 10;

// The per-frame work a simple game component does: move by its speed times the frame time.
class Drifter : public platform::Component {
public:
    void update() override {
        transform().setLocalPosition(transform().localPosition() + velocity * platform::Time::deltaTime());
    }
    platform::Vector3 velocity{0.0f, 0.5f, 3.0f};
};

// Most scene objects carry components that only react to events: no per-frame hook at all.
class Marker : public platform::Component {
public:
    int id = 0;
};

// Keeps the scheduler busy without a per-frame hook: a routine that resumes every frame and a
// named operation on a repeating timer.
class Beacon : public platform::Component {
public:
    static void reflect(platform::ClassBuilder<Beacon>& b) { b.operation("tick", &Beacon::tick); }

    void start() override {
        startRoutine(pulse());
        // Shorter than two frames, so some frames fire a timer and some do not.
        invokeRepeating("tick", 0.0f, 0.035f);
    }
    void tick() { ++ticks; }

    platform::Routine pulse() {
        for (;;) {
            ++steps;
            co_await platform::nextFrame();
        }
    }

    long long ticks = 0;
    long long steps = 0;
};

struct Scene {
    platform::Engine engine;
    std::vector<Beacon*> beacons;

    explicit Scene(bool withScheduler) {
        for (int i = 0; i < kObjects; ++i) {
            platform::GameObject* object = platform::GameObject::create("Object" + std::to_string(i));
            // Spread the movers and beacons through the object list, as a loaded scene would.
            if (i % (kObjects / kMovers) == 0) {
                object->addComponent<Drifter>();
            } else if (withScheduler && i % (kObjects / kSchedulerUsers) == 1) {
                beacons.push_back(object->addComponent<Beacon>());
            } else {
                object->addComponent<Marker>()->id = i;
            }
        }
        // Starts, routine frames and timer slots all exist after the first frames.
        for (int i = 0; i < 100; ++i) engine.frame(kFrameSeconds);
    }

    long long ticks() const {
        long long n = 0;
        for (const Beacon* b : beacons) n += b->ticks;
        return n;
    }
    long long steps() const {
        long long n = 0;
        for (const Beacon* b : beacons) n += b->steps;
        return n;
    }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p of the samples at or below it.
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void frameCost(benchmark::State& state, bool withScheduler) {
    Scene scene(withScheduler);
    for (auto _ : state) scene.engine.frame(kFrameSeconds);
    state.counters["objects"] = static_cast<double>(scene.engine.world().objectCount());
    state.counters["update_hooks"] = static_cast<double>(scene.engine.world().hookListSize(platform::HookUpdate));
    state.counters["routines"] = static_cast<double>(scene.engine.routines().runningCount());
}

void BM_Frame(benchmark::State& state) { frameCost(state, false); }
void BM_FrameWithRoutinesAndTimers(benchmark::State& state) { frameCost(state, true); }

BENCHMARK(BM_Frame)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); });
BENCHMARK(BM_FrameWithRoutinesAndTimers)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); });

// One frame at a time, for the spikes a mean hides.
void frameSpread(benchmark::State& state, bool withScheduler) {
    using Clock = std::chrono::steady_clock;
    Scene scene(withScheduler);
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto begin = Clock::now();
        scene.engine.frame(kFrameSeconds);
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - begin).count());
    }
    state.counters["frame_p50_ns"] = percentile(samples, 0.50);
    state.counters["frame_p99_ns"] = percentile(samples, 0.99);
    state.counters["frame_max_ns"] = percentile(samples, 1.0);
}

void BM_FrameSpread(benchmark::State& state) { frameSpread(state, false); }
void BM_FrameSpreadWithRoutinesAndTimers(benchmark::State& state) { frameSpread(state, true); }

BENCHMARK(BM_FrameSpread)->Iterations(20000);
BENCHMARK(BM_FrameSpreadWithRoutinesAndTimers)->Iterations(20000);

// ---------------------------------------------------------------------------------------------
// Heap allocations in steady state.

struct AllocationResult {
    bool ran = false;
    long long allocations = 0;
    long long frames = 0;
    long long timerCalls = 0;
    long long routineSteps = 0;
};
AllocationResult allocationResult;

void BM_AllocationsPerFrame(benchmark::State& state) {
    constexpr int kFrames = 1000;
    constexpr int kPauseFrom = 400;
    constexpr int kPauseTo = 700;
    Scene scene(true);
    const long long ticksBefore = scene.ticks();
    const long long stepsBefore = scene.steps();
    long long allocations = 0;
    for (auto _ : state) {
        counted.store(0);
        countingOn.store(true);
        for (int i = 0; i < kFrames; ++i) {
            // A pause in the middle: timers and scaled time stop, routines waiting a frame go on.
            if (i == kPauseFrom) platform::Time::setTimeScale(0.0f);
            if (i == kPauseTo) platform::Time::setTimeScale(1.0f);
            scene.engine.frame(kFrameSeconds);
        }
        countingOn.store(false);
        allocations = counted.load();
    }
    allocationResult = {true, allocations, kFrames, scene.ticks() - ticksBefore, scene.steps() - stepsBefore};
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
    state.counters["allocs_total"] = static_cast<double>(allocations);
    state.counters["timer_calls"] = static_cast<double>(allocationResult.timerCalls);
    state.counters["routine_steps"] = static_cast<double>(allocationResult.routineSteps);
}

BENCHMARK(BM_AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::takeBacktraceFlag(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (allocationResult.ran) {
        const AllocationResult& r = allocationResult;
        std::printf(
            "\nSteady-state heap allocations: %lld over %lld frames = %.3f per frame "
            "(%lld timer calls, %lld routine resumptions, 300 frames at time scale 0)\n",
            r.allocations, r.frames, static_cast<double>(r.allocations) / static_cast<double>(r.frames), r.timerCalls,
            r.routineSteps);
        if (r.allocations != 0) {
            std::printf("NOT ZERO: rerun with --alloc-backtraces=5 --benchmark_filter=Allocations to see where.\n");
            return 2;
        }
    }
    return 0;
}
