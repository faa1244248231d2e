// The radar's cost per frame and its heap allocations per frame, on a scene like a busy island:
// 40 homes, 12 job points and 6 runways around the helicopter, and two islands' terrain to
// sample for land. The helicopter flies a circle so that markers cross the range and the edge.
//
//   BM_RadarFrame        (each radar: the open world's and the level radar) one engine frame with the radar's update and one GUI pass of it
//                        (outside a window the GUI calls return at once, so this is the radar's
//                        own arithmetic: following the markers, range and edge tests, land cells);
//   BM_RadarRefresh      one refresh, the scene searched for every tag and the land sampled
//                        again (runs on requests only, never per frame);
//   BM_RadarAllocations  1000 frames of each radar counted, with a pause in the middle: must be 0.
//
// The drawing itself is counted with the whole game in bench_flight_allocations (its windowed
// row draws the radar over the flight). Exits with status 2 if a frame allocates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "progress/Registry.h"
#include "radar/RadarSystem.h"
#include "world/ProceduralTerrain.h"

#include "AllocationCounter.h"

using bench_support::counted;
using bench_support::countingOn;

namespace {

constexpr double kFrameSeconds = 1.0 / 45.0;

// R is the open world's radar or the level radar of missions and training.
template <class R>
struct Scene {
    platform::Engine engine;
    platform::GameObject* player = nullptr;
    R* radar = nullptr;
    double angle = 0.0;

    Scene() {
        GameManager::instance().gameMode = GameMode::Free;
        player = platform::GameObject::create("Helicopter");
        player->setTag("Player");
        const char* tags[] = {"HomeRadarMarker", "OwnHomeRadarMarker", "JobRadarMarker", "InactiveJobRadarMarker",
                              "RunwayMarker"};
        const int counts[] = {36, 4, 4, 8, 6};
        for (int t = 0; t < 5; ++t) {
            for (int i = 0; i < counts[t]; ++i) {
                platform::GameObject* o = platform::GameObject::create(std::string(tags[t]) + std::to_string(i));
                o->setTag(tags[t]);
                const float a = static_cast<float>(i) * 0.7f + static_cast<float>(t);
                const float r = 150.0f + 90.0f * static_cast<float>(i % 13);
                o->transform().setPosition({r * std::cos(a), 2.0f, r * std::sin(a)});
            }
        }
        for (int k = 0; k < 2; ++k) {
            platform::GameObject* island = platform::GameObject::create("Terrain" + std::to_string(k));
            island->transform().setPosition({-600.0f + 1300.0f * static_cast<float>(k), 0.0f, -600.0f});
            // Made inactive so that both wake together, the terrain first, as an island's prefab has them.
            island->setActive(false);
            island->addComponent<ProceduralTerrain>();
            platform::HeightfieldCollider* ground = island->addComponent<platform::HeightfieldCollider>();
            ground->resolution = 129;
            ground->size = {1200.0f, 0.0f, 1200.0f};
            island->setActive(true);
        }
        platform::GameObject* holder = platform::GameObject::create("Radar");
        radar = holder->addComponent<R>();
        radar->ObjectTag = {"RunwayMarker", "InactiveJobRadarMarker", "HomeRadarMarker", "OwnHomeRadarMarker",
                            "JobRadarMarker"};
        radar->RelationalSize = 0.28f;
        radar->Distance = 800.0f;
        radar->Scale = 9.0f;
        for (int i = 0; i < 200; ++i) frame();  // the refreshes of the start are behind us
    }

    void frame() {
        angle += 0.01;
        const platform::Vector3 at{700.0f * static_cast<float>(std::cos(angle)), 80.0f,
                                   700.0f * static_cast<float>(std::sin(angle))};
        player->transform().setPosition(at);
        Registry::vehicleCurrentPosition = at;  // as the flight model publishes it
        engine.frame(kFrameSeconds);
        radar->onGUI();
    }
};

using FreeScene = Scene<Aerolith::FreeModeRadarSystem>;
using LevelScene = Scene<Aerolith::LevelModeRadarSystem>;

template <class S>
void BM_RadarFrame(benchmark::State& state) {
    S scene;
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_RadarFrame<FreeScene>);
BENCHMARK(BM_RadarFrame<LevelScene>);

void BM_RadarRefresh(benchmark::State& state) {
    FreeScene scene;
    for (auto _ : state) scene.radar->refreshMarkerObjects();
    state.counters["land_cells"] = static_cast<double>(scene.radar->land.size());
}
BENCHMARK(BM_RadarRefresh)->Unit(benchmark::kMillisecond);

long long allocationsCounted = -1;

template <class S>
void BM_RadarAllocations(benchmark::State& state) {
    constexpr int kFrames = 1000;
    S scene;
    for (auto _ : state) {
        counted.store(0);
        countingOn.store(true);
        for (int i = 0; i < kFrames; ++i) {
            if (i == 400) platform::Time::setTimeScale(0.0f);
            if (i == 700) platform::Time::setTimeScale(1.0f);
            scene.frame();
        }
        countingOn.store(false);
        allocationsCounted = std::max(allocationsCounted, 0LL) + counted.load();
        state.counters["allocs_per_frame"] = static_cast<double>(counted.load()) / kFrames;
    }
}
BENCHMARK(BM_RadarAllocations<FreeScene>)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadarAllocations<LevelScene>)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::takeBacktraceFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (allocationsCounted > 0) {
        std::printf("\nRadar frames allocated %lld times over 1000 frames of each radar: NOT ZERO\n",
                    allocationsCounted);
        return 2;
    }
    if (allocationsCounted == 0) std::printf("\nRadar frames: 0 heap allocations over 1000 frames of each radar\n");
    return 0;
}
