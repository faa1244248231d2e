// The longest frame while an island streams in during flight, against the 22.2 ms frame budget
// (45 frames a second).
//
// Each run builds a world with one island loader and an aircraft out of range, then moves the
// aircraft inside the range and steps frames of 1/45 s until the island is placed and 30 frames
// more, timing every frame on its own. The file work runs on the loader thread as in the
// windowed game (nothing waits for it), so what shows is the main thread's share: taking the
// parsed prefab in and building its objects; the terrain is generated on the loader thread while
// the frames go on, and handed over as the island is placed. Drawing is not included;
// the headless engine keeps the objects without drawing them.
//
// Counters: longest_ms (worst single frame), budget_ms (22.2), frames_to_load (after the aircraft
// arrives; up to one 3-second check interval of that is waiting for the timer). Build in Release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/Launch.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "progress/GameSettings.h"
#include "world/ObjectLoader.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 45.0;
constexpr double kBudgetMs = 22.2;

void BM_IslandStreamsIn(benchmark::State& state, const char* island) {
    platform::setContentRoot(AEROLITH_CONTENT_DIR);
    platform::Log::setQuiet(true);
    app::registerTypes();
    platform::Layers::loadFromContent();
    double longest = 0.0;
    int framesToLoad = 0;
    for (auto _ : state) {
        std::optional<platform::Engine> engine;
        engine.emplace();
        const platform::ContentFile scene = platform::parseContentText(
            std::string(R"({"scene": "Bench", "objects": [{"name": "Island", "components": [{"class": "ObjectLoader", "fields": {"prefabName": ")") +
                island + R"("}}]}, {"name": "Aircraft", "tag": "Player", "position": [0, 300, 20000]}]})",
            "bench scene", "Bench");
        const auto roots = platform::buildObjects(scene, nullptr);
        auto* loader = roots.front()->getComponent<ObjectLoader>();
        for (int i = 0; i < 10; ++i) engine->frame(kFrameSeconds);
        roots.back()->transform().setPosition(platform::Vector3{0.0f, 300.0f, 1000.0f});
        int frames = 0, after = 0;
        // Frames are paced in real time, as the windowed driver paces them, so that the loader
        // thread has the wall-clock time it would have in the game.
        auto next = std::chrono::steady_clock::now();
        while (after < 30 && frames < 2000) {
            const auto t0 = std::chrono::steady_clock::now();
            engine->frame(kFrameSeconds);
            const auto t1 = std::chrono::steady_clock::now();
            next += std::chrono::microseconds(static_cast<int>(kFrameSeconds * 1e6));
            std::this_thread::sleep_until(next);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
            ++frames;
            if (loader->loadedObject) ++after;
            else framesToLoad = frames;
        }
        engine.reset();
    }
    state.counters["longest_ms"] = longest;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["frames_to_load"] = framesToLoad;
    if (longest > kBudgetMs) state.SetLabel("over budget");
}

BENCHMARK_CAPTURE(BM_IslandStreamsIn, City, "City")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IslandStreamsIn, Port, "Port")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IslandStreamsIn, Airport, "Airport")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IslandStreamsIn, Forest, "Forest")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IslandStreamsIn, Rocky, "Rocky")->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
