// What our physics layer costs on top of Bullet, and whether a steady-state step touches the heap.
//
// The scene: a helicopter-like body (a compound of three boxes, 1,500 kg) flying a circle of
// 100 m radius at 20 m/s, 9 m up, over a 257 x 257 heightfield of 512 m square with 300 static
// boxes standing on it away from the flight path. The terrain's bounds reach above the body (a
// hill in a corner), so Bullet does test the body against the terrain under it every step, as
// it would over real islands. A controller holds the body on its path with a force each step.
//
// Two worlds run the same scene the same way (one Bullet step of 0.02 s per step, the same
// solver and broadphase, no damping, no gyroscopic term, static bounds not recomputed):
//   ours: engine.frame(0.02) of an engine with only these objects: fixedUpdate, the physics step
//         with its transform sync, layer polling, contact reading and notifications, the rest
//         of the frame;
//   bare: btDiscreteDynamicsWorld::stepSimulation(0.02, 0) after applying the same force.
// Each step is timed on its own (one clock read pair per step) and the medians are compared.
// The "resting" variants let the body settle on the terrain first, so every step has contacts.
//
// Allocations: global operator new and Bullet's allocator (btAlignedAllocSetCustom) are both
// counted, over 1,000 steady-state frames flying and 1,000 resting (300 of those paused at time
// scale 0), with the whole map inside a trigger volume so that notifications are delivered
// every step as well. Both counts must be 0; the program exits with status 2 otherwise.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

// ---------------------------------------------------------------------------------------------
// Allocation counters. Off except inside the counted frames.

namespace {

// Bullet's own allocator is counted apart from operator new.
std::atomic<long long> bulletCount{0};

void* bulletAllocate(size_t size) {
    if (bench_support::countingOn.load(std::memory_order_relaxed)) bulletCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void bulletFree(void* p) { std::free(p); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scene, shared by both worlds.

namespace {

constexpr float kDt = 0.02f;
constexpr int kGrid = 257;
constexpr float kTerrainSize = 512.0f;
constexpr int kBoxes = 300;
constexpr float kMass = 1500.0f;
constexpr float kRadius = 100.0f;
constexpr float kSpeed = 20.0f;
constexpr float kAltitude = 9.0f;
constexpr float kCentre = kTerrainSize * 0.5f;

float terrainHeight(float x, float z) {
    const float hill = 30.0f * std::exp(-((x - 470.0f) * (x - 470.0f) + (z - 470.0f) * (z - 470.0f)) / 800.0f);
    return 2.5f * std::sin(x / 37.0f) * std::cos(z / 23.0f) + hill;
}

std::vector<float> terrainHeights() {
    std::vector<float> h;
    h.reserve(kGrid * kGrid);
    const float cell = kTerrainSize / (kGrid - 1);
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) h.push_back(terrainHeight(x * cell, z * cell));
    return h;
}

struct BoxPlacement {
    float x, z, size;
};

std::vector<BoxPlacement> boxPlacements() {
    std::vector<BoxPlacement> boxes;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    while (static_cast<int>(boxes.size()) < kBoxes) {
        const float x = 10.0f + next() * (kTerrainSize - 20.0f);
        const float z = 10.0f + next() * (kTerrainSize - 20.0f);
        const float fromCentre = std::hypot(x - kCentre, z - kCentre);
        if (std::abs(fromCentre - kRadius) < 25.0f) continue;  // keep the flight path clear
        boxes.push_back({x, z, 2.0f + next() * 6.0f});
    }
    return boxes;
}

struct Part {
    btVector3 halfExtents, offset;
};
const Part kParts[3] = {{{1.0f, 1.0f, 3.0f}, {0.0f, 0.0f, 0.0f}},     // cabin
                        {{0.25f, 0.25f, 2.5f}, {0.0f, 0.5f, -5.0f}},  // tail boom
                        {{1.0f, 0.15f, 1.5f}, {0.0f, -1.2f, 0.0f}}};  // skids

// The force that keeps the body on its circle (plus its weight), from its state at the start
// of a step. Both worlds use exactly this.
btVector3 flightForce(double time, const btVector3& position, const btVector3& velocity, bool flying) {
    if (!flying) return btVector3(0, 0, 0);
    const float w = kSpeed / kRadius;
    const float a = static_cast<float>(w * time);
    const btVector3 target(kCentre + kRadius * std::cos(a), kAltitude, kCentre + kRadius * std::sin(a));
    const btVector3 targetVelocity(-kSpeed * std::sin(a), 0.0f, kSpeed * std::cos(a));
    const btVector3 accel = (target - position) * 4.0f + (targetVelocity - velocity) * 4.0f;
    return (accel + btVector3(0.0f, 9.81f, 0.0f)) * kMass;
}

btVector3 startPosition() { return btVector3(kCentre + kRadius, kAltitude, kCentre); }
btVector3 startVelocity() { return btVector3(0.0f, 0.0f, kSpeed); }

// ---------------------------------------------------------------------------------------------
// Ours.

class Flight : public platform::Component {
public:
    bool flying = true;
    double time = 0.0;
    void fixedUpdate() override {
        auto* body = getComponent<platform::Rigidbody>();
        const platform::Vector3 p = body->worldCenterOfMass(), v = body->velocity();
        const btVector3 f = flightForce(time, {p.x, p.y, p.z}, {v.x, v.y, v.z}, flying);
        body->addForce({f.x(), f.y(), f.z()});
        if (!flying) body->wakeUp();  // keep the contacts working instead of letting it sleep
        time += platform::Time::fixedDeltaTime();
    }
};

// Counts the trigger notifications the body's object hears.
class ZoneCounter : public platform::Component {
public:
    long long stays = 0;
    void onTriggerStay(platform::Collider&) override { ++stays; }
};

struct OurScene {
    platform::Engine engine;
    Flight* flight = nullptr;
    platform::Rigidbody* body = nullptr;
    ZoneCounter* zone = nullptr;

    // withZone: the whole map is also inside a trigger, so every step delivers notifications.
    explicit OurScene(bool withZone = false) {
        using namespace platform;
        if (withZone) {
            GameObject* weather = GameObject::create("Weather");
            weather->setActive(false);
            weather->transform().setPosition({kCentre, 0.0f, kCentre});
            auto* volume = weather->addComponent<BoxCollider>();
            volume->size = {kTerrainSize + 100.0f, 100.0f, kTerrainSize + 100.0f};
            volume->isTrigger = true;
            weather->setActive(true);
        }
        GameObject* terrain = GameObject::create("Terrain");
        terrain->setActive(false);
        auto* field = terrain->addComponent<HeightfieldCollider>();
        field->resolution = kGrid;
        field->size = {kTerrainSize, 0.0f, kTerrainSize};
        field->heights = terrainHeights();
        terrain->setActive(true);
        for (const BoxPlacement& b : boxPlacements()) {
            GameObject* o = GameObject::create("Box");
            o->setActive(false);
            o->transform().setPosition({b.x, terrainHeight(b.x, b.z) + b.size * 0.5f, b.z});
            o->addComponent<BoxCollider>()->size = Vector3(b.size);
            o->setActive(true);
        }
        GameObject* heli = GameObject::create("Helicopter");
        heli->setActive(false);
        const btVector3 start = startPosition();
        heli->transform().setPosition({start.x(), start.y(), start.z()});
        body = heli->addComponent<Rigidbody>();
        body->mass = kMass;
        body->angularDrag = 0.0f;
        for (const Part& part : kParts) {
            GameObject* child = World::current().createObject("Part", &heli->transform());
            child->transform().setLocalPosition({part.offset.x(), part.offset.y(), part.offset.z()});
            child->addComponent<BoxCollider>()->size = {2 * part.halfExtents.x(), 2 * part.halfExtents.y(),
                                                        2 * part.halfExtents.z()};
        }
        flight = heli->addComponent<Flight>();
        zone = heli->addComponent<ZoneCounter>();
        heli->setActive(true);
        body->setVelocity({0.0f, 0.0f, kSpeed});
    }
    void frame() { engine.frame(kDt); }
};

// ---------------------------------------------------------------------------------------------
// Bare Bullet, set up the way a careful Bullet user would for the same scene.

struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> heights = terrainHeights();
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    std::unique_ptr<btRigidBody> terrain;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    std::vector<std::unique_ptr<btBoxShape>> partShapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool flying = true;
    double time = 0.0;

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kGrid, kGrid, heights.data(), *low, *high, 1, false);
        terrainShape->setLocalScaling(btVector3(kTerrainSize / (kGrid - 1), 1.0f, kTerrainSize / (kGrid - 1)));
        terrain = std::make_unique<btRigidBody>(0.0f, nullptr, terrainShape.get());
        terrain->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(kCentre, (*low + *high) * 0.5f, kCentre)));
        world.addRigidBody(terrain.get());
        for (const BoxPlacement& b : boxPlacements()) {
            boxShapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size, b.size, b.size) * 0.5f));
            auto box = std::make_unique<btRigidBody>(0.0f, nullptr, boxShapes.back().get());
            box->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.x, terrainHeight(b.x, b.z) + b.size * 0.5f, b.z)));
            world.addRigidBody(box.get());
            boxes.push_back(std::move(box));
        }
        compound = std::make_unique<btCompoundShape>();
        for (const Part& part : kParts) {
            partShapes.push_back(std::make_unique<btBoxShape>(part.halfExtents));
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), part.offset), partShapes.back().get());
        }
        btVector3 inertia;
        compound->calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, compound.get(), inertia);
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        body = std::make_unique<btRigidBody>(info);
        body->setFlags(0);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), startPosition()));
        body->setLinearVelocity(startVelocity());
        world.addRigidBody(body.get());
    }
    ~BareScene() {
        world.removeRigidBody(body.get());
        for (auto& box : boxes) world.removeRigidBody(box.get());
        world.removeRigidBody(terrain.get());
    }
    void frame() {
        body->applyCentralForce(flightForce(time, body->getCenterOfMassPosition(), body->getLinearVelocity(), flying));
        body->activate();
        world.stepSimulation(kDt, 0);
        time += kDt;
    }
};

// ---------------------------------------------------------------------------------------------
// Timing.

struct Medians {
    double ours = 0.0, bare = 0.0, oursResting = 0.0, bareResting = 0.0;
};
Medians medians;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Scene>
void land(Scene& scene, bool resting) {
    if (resting) {
        if constexpr (std::is_same_v<Scene, OurScene>) {
            scene.flight->flying = false;
        } else {
            scene.flying = false;
        }
    }
    for (int i = 0; i < 500; ++i) scene.frame();
}

template <class Scene>
void timeSteps(benchmark::State& state, bool resting, double& out) {
    using Clock = std::chrono::steady_clock;
    Scene scene;
    land(scene, resting);
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto begin = Clock::now();
        scene.frame();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    out = median(samples);
    state.counters["median_us"] = out;
}

void BM_OursFlying(benchmark::State& state) { timeSteps<OurScene>(state, false, medians.ours); }
void BM_BareBulletFlying(benchmark::State& state) { timeSteps<BareScene>(state, false, medians.bare); }
void BM_OursResting(benchmark::State& state) { timeSteps<OurScene>(state, true, medians.oursResting); }
void BM_BareBulletResting(benchmark::State& state) { timeSteps<BareScene>(state, true, medians.bareResting); }

BENCHMARK(BM_OursFlying)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletFlying)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursResting)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletResting)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Allocations.

struct AllocationResult {
    bool ran = false;
    long long news = 0, bullets = 0, frames = 0;
    bool stillFlying = false, resting = false;
    long long triggerStays = 0;
};
AllocationResult flyingAllocations, restingAllocations;

void countAllocations(bool resting, AllocationResult& result) {
    OurScene scene(true);
    land(scene, resting);
    constexpr int kFrames = 1000;
    bench_support::counted = 0;
    bulletCount = 0;
    const long long staysBefore = scene.zone->stays;
    bench_support::countingOn = true;
    for (int i = 0; i < kFrames; ++i) {
        if (resting && i == 400) platform::Time::setTimeScale(0.0f);
        if (resting && i == 700) platform::Time::setTimeScale(1.0f);
        scene.frame();
    }
    bench_support::countingOn = false;
    const platform::Vector3 p = scene.body->position();
    result = {true,
              bench_support::counted.load(),
              bulletCount.load(),
              kFrames,
              std::abs(p.y - kAltitude) < 1.0f && std::abs(std::hypot(p.x - kCentre, p.z - kCentre) - kRadius) < 2.0f,
              glm::length(scene.body->velocity()) < 0.05f,
              scene.zone->stays - staysBefore};
}

void BM_AllocationsFlying(benchmark::State& state) {
    for (auto _ : state) countAllocations(false, flyingAllocations);
    state.counters["allocs_per_step"] =
        static_cast<double>(flyingAllocations.news + flyingAllocations.bullets) / 1000.0;
}
void BM_AllocationsResting(benchmark::State& state) {
    for (auto _ : state) countAllocations(true, restingAllocations);
    state.counters["allocs_per_step"] =
        static_cast<double>(restingAllocations.news + restingAllocations.bullets) / 1000.0;
}
BENCHMARK(BM_AllocationsFlying)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocationsResting)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Before Bullet allocates anything, so its frees match.
    btAlignedAllocSetCustom(bulletAllocate, bulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOne physics step, median of 20,000 (helicopter body over a 257x257 heightfield, 300 boxes):\n");
    auto row = [](const char* what, double ours, double bare) {
        if (ours > 0.0 && bare > 0.0)
            std::printf("  %-8s ours (engine.frame) %7.2f us   bare Bullet %7.2f us   ratio %.2f\n", what, ours, bare,
                        ours / bare);
    };
    row("flying", medians.ours, medians.bare);
    row("resting", medians.oursResting, medians.bareResting);

    int status = 0;
    for (const auto* r : {&flyingAllocations, &restingAllocations}) {
        if (!r->ran) continue;
        const char* what = r == &flyingAllocations ? "flying" : "resting (300 of them paused)";
        std::printf(
            "Steady-state heap allocations, %s: %lld operator new + %lld Bullet over %lld steps = %.3f per step "
            "(%lld trigger stays delivered)\n",
            what, r->news, r->bullets, r->frames,
            static_cast<double>(r->news + r->bullets) / static_cast<double>(r->frames), r->triggerStays);
        if (r == &flyingAllocations && !r->stillFlying) std::printf("  (the body left its path: the scene is wrong)\n");
        if (r == &restingAllocations && !r->resting)
            std::printf("  (the body did not come to rest: the scene is wrong)\n");
        if (r->news + r->bullets != 0) status = 2;
    }
    if (status) std::printf("NOT ZERO\n");
    return status;
}
