// The moving parts of every aeroplane the game ships, driven as a pilot drives them: what a frame
// of them costs and whether it touches the heap.
//
// Each prefab of content/Planes/ is built in an empty world and stripped of what is not a moving
// part (the flight model, the pilot's hints, the camera switcher, the body), so that only the
// surfaces, flaps, stick, propellers and gear run. The controls then sweep: roll and pitch on
// sines, the rudder on a slower one, the flaps out and in every 3 s, the throttle up and down,
// the gear up and down every 5 s (so the gear clips play, the triggers fire and the flaps ease).
// 300 frames warm up (every clip has met its transforms by then), then:
//   BM_PartsFrame        the engine's frame for the twelve aeroplanes' parts, per frame;
//   BM_PartsAllocations  heap allocations over 2,000 frames; allocs_per_frame must be 0.
// The program ends with a line on the allocations and exits with status 2 if there were any.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Launch.h"
#include "input/InputManager.h"
#include "plane/PilotFeedbackScript.h"
#include "plane/PlaneScript.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"

#include "AllocationCounter.h"

using bench_support::counted;
using bench_support::countingOn;

namespace {

using Aerolith::InputManager;

constexpr double kFrameSeconds = 1.0 / 45.0;

class Hangar {
public:
    Hangar() {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Log::setQuiet(true);
        platform::Layers::loadFromContent();
        app::registerTypes();
        InputManager::resetControls();
        float x = 0.0f;
        for (const auto& prefab : platform::Resources::loadAll<platform::Prefab>("Planes")) {
            platform::GameObject* plane = platform::instantiate(*prefab, {x, 100.0f, 0.0f}, platform::math::identity);
            x += 100.0f;
            ++planes;
            for (const auto& c : plane->components()) {
                platform::Component* component = c.get();
                if (dynamic_cast<Aerolith::PlaneScript*>(component) || dynamic_cast<Aerolith::PilotFeedbackScript*>(component) ||
                    dynamic_cast<platform::Rigidbody*>(component) || component->classInfo().name() == "ChangeCameras")
                    platform::destroy(component);
            }
        }
        for (int i = 0; i < 300; ++i) frame();
    }
    void frame() {
        const float t = static_cast<float>(frames_++ * kFrameSeconds);
        InputManager::roll = std::sin(1.3f * t);
        InputManager::pitch = 0.7f * std::sin(0.9f * t);
        InputManager::rudder = std::sin(0.4f * t);
        InputManager::lift = 0.5f + 0.5f * std::sin(0.2f * t);
        InputManager::flaps = std::fmod(t, 6.0f) < 3.0f ? -1.0f : 0.0f;
        InputManager::landingGear = std::fmod(t, 10.0f) < 5.0f;
        engine.frame(kFrameSeconds);
    }

    platform::Engine engine;
    int planes = 0;

private:
    long long frames_ = 0;
};

struct Result {
    bool ran = false;
    long long allocations = 0;
    long long frames = 0;
};
Result result;

void BM_PartsFrame(benchmark::State& state) {
    Hangar hangar;
    for (auto _ : state) hangar.frame();
    state.counters["aeroplanes"] = hangar.planes;
}
BENCHMARK(BM_PartsFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PartsAllocations(benchmark::State& state) {
    constexpr int kFrames = 2000;
    Hangar hangar;
    long long allocations = 0;
    for (auto _ : state) {
        counted.store(0);
        countingOn.store(true);
        for (int i = 0; i < kFrames; ++i) hangar.frame();
        countingOn.store(false);
        allocations = counted.load();
    }
    result = {true, allocations, kFrames};
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
    state.counters["aeroplanes"] = hangar.planes;
}
BENCHMARK(BM_PartsAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::takeBacktraceFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (result.ran) {
        std::printf("\nMoving parts' heap allocations: %lld over %lld frames\n", result.allocations, result.frames);
        if (result.allocations != 0) {
            std::printf("NOT ZERO: rerun with --alloc-backtraces=5 --benchmark_filter=Allocations to see where.\n");
            return 2;
        }
    }
    return 0;
}
