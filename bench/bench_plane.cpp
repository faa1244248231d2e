// What an aeroplane on its wheels costs per physics step in our layer against bare Bullet doing
// the same work, and whether a steady step of it touches the heap.
//
// The scene: the Cessna 182 as the game ships it (content/Planes), standing on a concrete slab
// of 2 km square with its throttle closed and the brakes off, so that every step its three
// wheels cast their rays and push, its three wheel triggers overlap the slab, and its flight model
// runs (PlaneScript's fixedUpdate: torque, thrust, lift, damping, drag, wind, wheel drive).
//
//   ours: engine.frame(0.02) of an engine with only the slab and the aeroplane;
//   bare: the same hull (a compound of its three boxes with the same mass and inertia), three
//         rays per step with the same spring, damper and sideways grip applied by hand, three
//         sphere triggers moved with the body, stepSimulation(0.02, 0).
// The bare side does no flight model at all, so the ratio is everything ours adds: the flight
// model, the transform sync, contact and trigger bookkeeping, and the frame around the step.
// Each step is timed on its own and the medians compared; the goal is at most 1.3.
//
// Allocations: global operator new and Bullet's allocator, over 1,000 steady frames on the
// wheels (200 of them braking). The count must be 0; the program exits with status 2 otherwise.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "app/Launch.h"
#include "input/InputManager.h"
#include "plane/PlaneScript.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace {

std::atomic<long long> bulletCount{0};

void* bulletAllocate(size_t size) {
    if (bench_support::countingOn.load(std::memory_order_relaxed)) bulletCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void bulletFree(void* p) { std::free(p); }

constexpr float kDt = 0.02f;

struct HullBox {
    btVector3 half, offset;
};
struct WheelSpec {
    btVector3 hub;  // in the body's frame
    float radius, spring, damper;
};
struct Shapes {
    float mass = 0.0f;
    btVector3 centreOfMass{0, 0, 0};
    std::vector<HullBox> hull;
    std::vector<WheelSpec> wheels;
};
Shapes shapes;  // read from our scene, so that both sides carry the same aeroplane

struct OurScene {
    platform::Engine engine;
    platform::GameObject* plane = nullptr;
    Aerolith::PlaneScript* script = nullptr;

    OurScene() {
        using namespace platform;
        setContentRoot(AEROLITH_CONTENT_DIR);
        Layers::loadFromContent();
        app::registerTypes();
        GameObject* slab = GameObject::create("Slab");
        slab->setActive(false);
        slab->setLayer(Layers::nameToLayer("Runway"));
        slab->transform().setPosition({0, -1, 0});
        slab->addComponent<BoxCollider>()->size = {2000, 2, 2000};
        slab->setActive(true);
        const auto prefab = Resources::load<Prefab>("Planes/Cessna 182");
        plane = instantiate(*prefab, Vector3{0, 0.05f, 0}, math::identity);
        plane->setActive(true);
        script = plane->getComponent<Aerolith::PlaneScript>();
        Aerolith::InputManager::resetControls();
        for (int i = 0; i < 200; ++i) frame();  // settled on its springs
        readShapes();
    }
    void frame() { engine.frame(kDt); }

    void readShapes() {
        using namespace platform;
        if (!shapes.hull.empty()) return;
        shapes.mass = script->thisRigidbody->mass;
        const Vector3 com = script->thisRigidbody->centerOfMass();
        shapes.centreOfMass = {com.x, com.y, com.z};
        std::vector<BoxCollider*> boxes;
        plane->getComponentsInChildren(boxes);
        for (BoxCollider* box : boxes) {
            if (box->isTrigger) continue;
            const Vector3 at = box->transform().localPosition() + box->center;
            shapes.hull.push_back({btVector3(box->size.x, box->size.y, box->size.z) * 0.5f, {at.x, at.y, at.z}});
        }
        for (WheelCollider* wheel : script->wheels.wheelColliders) {
            const Vector3 hub = plane->transform().inverseTransformPoint(wheel->transform().position());
            shapes.wheels.push_back({{hub.x, hub.y, hub.z}, wheel->radius, wheel->suspensionSpring, wheel->suspensionDamper});
        }
    }
};

struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape slabShape{btVector3(1000, 1, 1000)};
    std::unique_ptr<btRigidBody> slab;
    std::vector<std::unique_ptr<btBoxShape>> parts;
    btCompoundShape compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<std::unique_ptr<btSphereShape>> triggerShapes;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        slab = std::make_unique<btRigidBody>(0.0f, nullptr, &slabShape);
        slab->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world.addRigidBody(slab.get());
        for (const HullBox& h : shapes.hull) {
            parts.push_back(std::make_unique<btBoxShape>(h.half));
            compound.addChildShape(btTransform(btQuaternion::getIdentity(), h.offset - shapes.centreOfMass), parts.back().get());
        }
        btVector3 inertia;
        compound.calculateLocalInertia(shapes.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(shapes.mass, nullptr, &compound, inertia);
        body = std::make_unique<btRigidBody>(info);
        body->setFlags(0);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.05f, 0) + shapes.centreOfMass));
        world.addRigidBody(body.get());
        for (const WheelSpec& w : shapes.wheels) {
            triggerShapes.push_back(std::make_unique<btSphereShape>(w.radius + 0.1f));
            auto trigger = std::make_unique<btCollisionObject>();
            trigger->setCollisionShape(triggerShapes.back().get());
            trigger->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addCollisionObject(trigger.get());
            triggers.push_back(std::move(trigger));
        }
        for (int i = 0; i < 200; ++i) frame();
    }
    ~BareScene() {
        for (auto& t : triggers) world.removeCollisionObject(t.get());
        world.removeRigidBody(body.get());
        world.removeRigidBody(slab.get());
    }
    void frame() {
        const btTransform pose = body->getWorldTransform();
        const btVector3 up = pose.getBasis().getColumn(1);
        for (size_t i = 0; i < shapes.wheels.size(); ++i) {
            const WheelSpec& w = shapes.wheels[i];
            const btVector3 hub = pose * (w.hub - shapes.centreOfMass);
            triggers[i]->setWorldTransform(btTransform(pose.getRotation(), hub));
            const float reach = 0.1f + w.radius;
            const btVector3 to = hub - up * reach;
            btCollisionWorld::ClosestRayResultCallback ray(hub, to);
            world.rayTest(hub, to, ray);
            if (!ray.hasHit()) continue;
            const float compression = reach * (1.0f - ray.m_closestHitFraction);
            const btVector3 arm = ray.m_hitPointWorld - body->getCenterOfMassPosition();
            const btVector3 velocity = body->getVelocityInLocalPoint(arm);
            const float load = std::max(0.0f, w.spring * compression - w.damper * velocity.dot(up));
            const btVector3 side = pose.getBasis().getColumn(0);
            const float slip = velocity.dot(side);
            const float mass = 1.0f / body->computeImpulseDenominator(ray.m_hitPointWorld, side) / 3.0f;
            const float lateral = std::clamp(-0.5f * slip * mass / kDt, -load, load);
            body->applyForce(up * load + side * lateral, arm);
        }
        world.stepSimulation(kDt, 0);
    }
};

struct Medians {
    double ours = 0.0, bare = 0.0;
} medians;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Scene>
void timeSteps(benchmark::State& state, double& out) {
    using Clock = std::chrono::steady_clock;
    Scene scene;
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

void BM_OursPlaneOnWheels(benchmark::State& state) { timeSteps<OurScene>(state, medians.ours); }
void BM_BareBulletPlaneOnWheels(benchmark::State& state) { timeSteps<BareScene>(state, medians.bare); }
BENCHMARK(BM_OursPlaneOnWheels)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletPlaneOnWheels)->Iterations(20000)->Unit(benchmark::kMicrosecond);

struct AllocationResult {
    bool ran = false;
    long long news = 0, bullets = 0;
    bool onWheels = false;
} allocations;

void BM_AllocationsOnWheels(benchmark::State& state) {
    for (auto _ : state) {
        OurScene scene;
        bench_support::counted = 0;
        bulletCount = 0;
        bench_support::countingOn = true;
        for (int i = 0; i < 1000; ++i) {
            Aerolith::InputManager::groundBrake = i >= 800;
            scene.frame();
        }
        bench_support::countingOn = false;
        bool grounded = true;
        for (const platform::WheelCollider* w : scene.script->wheels.wheelColliders) grounded = grounded && w->isGrounded();
        allocations = {true, bench_support::counted.load(), bulletCount.load(), grounded};
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations.news + allocations.bullets) / 1000.0;
}
BENCHMARK(BM_AllocationsOnWheels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(bulletAllocate, bulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (medians.ours > 0.0 && medians.bare > 0.0)
        std::printf("\nOne step of an aeroplane on its wheels, median of 20,000: ours %.2f us, bare Bullet %.2f us, ratio %.2f\n",
                    medians.ours, medians.bare, medians.ours / medians.bare);
    int status = 0;
    if (allocations.ran) {
        std::printf("Allocations over 1,000 steps on the wheels: %lld operator new, %lld Bullet (%s)\n", allocations.news,
                    allocations.bullets, allocations.onWheels ? "all three wheels on the ground" : "NOT on its wheels");
        if (allocations.news + allocations.bullets != 0 || !allocations.onWheels) status = 2;
    }
    return status;
}
