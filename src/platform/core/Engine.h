#pragma once
// One game loop, shared by the windowed and the headless driver. This is the one place that
// writes down the order of a frame; everything else refers here.
//
// The driver, before the engine's frame:
//   window events are taken in (windowed), so Input holds this frame's keys, mouse and pads
//   the automation script's commands up to its next wait run (keys, sticks, clicks)
//   the wall clock advances by the frame's time
// The engine's frame (step, then gui, then endFrame):
//   facilities are polled: resource loads, then scene loads that finished in the background
//   start of new components
//   fixed steps (fixedUpdate, then the physics step and its buffered collision and trigger
//   notifications) for the scaled time, at most maxFixedStepsPerFrame of them
//   update, step-wise routines, timers, lateUpdate
//   the 3D picture (windowed: the renderer draws the world as lateUpdate left it)
//   the immediate-mode GUI pass: retained widgets (windowed), then every component's onGUI
//   end of frame: deferred destroys
// The driver, after it: the picture is shown (windowed), Input forgets this frame's key-downs,
// the trace takes its periodic sample.
//
// Because the fixed steps run before update, whatever a frame's update writes (a control
// input, a force to apply, a joystick's value) drives the physics steps of the next frame, not
// of its own, as in the engine the game was designed for. A test that sets a control and wants
// to see its effect runs at least two frames.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/World.h"

namespace platform {

class RoutineScheduler;
class TimerQueue;
class SceneManager;
class Resources;
class PhysicsWorld;

struct TimeState {
    double unscaledTime = 0.0;
    double gameTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double accumulator = 0.0;
    int frameCount = 0;
    int maxFixedStepsPerFrame = 8;
    int targetFrameRate = -1;
    bool inFixedStep = false;
    bool quitRequested = false;
};

// A facility the engine owns but that lives in a room above the core (resources, scenes,
// physics). Each is made on first use by its accessor, which its own room defines, so the core
// never includes the rooms that build on it. Polled at the start of every frame, in the order
// resources, scenes, physics; told before the world's objects go at shutdown.
class EngineFacility {
public:
    virtual ~EngineFacility() = default;
    virtual void beginFrame() {}
    virtual void beginShutdown() {}
};

// Something stepped with the fixed step right after fixedUpdate: the physics world.
class FixedStepper {
public:
    virtual ~FixedStepper() = default;
    virtual void step(float dt) = 0;
};

// Where the last frame's time went, in seconds of wall time: the game's components (hooks,
// routines, timers, scene and resource polling) and the fixed steppers (physics). A driver times
// the drawing itself.
struct FrameTimings {
    double game = 0.0;
    double physics = 0.0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    World& world() { return *world_; }
    TimeState& time() { return time_; }
    RoutineScheduler& routines() { return *routines_; }
    TimerQueue& timers() { return *timers_; }
    // Defined in the content room.
    SceneManager& scenes();
    Resources& resources();
    // Defined in the physics room. Made when the first body or collider needs it; stepped right
    // after fixedUpdate.
    PhysicsWorld& physics();
    PhysicsWorld* physicsIfCreated() const;

    // A whole frame of `unscaledSeconds`, GUI pass included: what the headless driver runs.
    void frame(double unscaledSeconds);
    // The pieces of a frame, for a driver that draws between them.
    void step(double unscaledSeconds);
    void gui();
    void endFrame();

    void addFixedStepper(FixedStepper* stepper);
    void removeFixedStepper(FixedStepper* stepper);

    // Of the frame whose step and GUI pass ran last.
    const FrameTimings& timings() const { return timings_; }

private:
    void advanceTime(double unscaledSeconds);
    void runFixedSteps();

    TimeState time_;
    FrameTimings timings_;
    // Declared in the order they are destroyed in, last first; the physics world goes early, by
    // hand, right after the world's objects.
    std::unique_ptr<EngineFacility> resources_;
    std::unique_ptr<World> world_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TimerQueue> timers_;
    std::unique_ptr<EngineFacility> scenes_;
    std::unique_ptr<EngineFacility> physics_;
    std::vector<FixedStepper*> fixedSteppers_;
    Engine* previous_ = nullptr;
};

}  // namespace platform
