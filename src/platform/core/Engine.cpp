/*
 * Runs one world frame by frame and keeps its clocks. A frame is step, gui and endFrame in that
 * order; step clears the timings and gui adds to them, so step has to come first. The clocks live
 * in one TimeState, which the static Time and Application functions reach through
 * Engine::current(), so those need an engine to exist. Engines nest: the newest is current, and
 * its destructor hands that place back to the one before.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
Engine* currentEngine = nullptr;
}

Engine::Engine()
    : world_(std::make_unique<World>()),
      routines_(std::make_unique<RoutineScheduler>()),
      timers_(std::make_unique<TimerQueue>()),
      previous_(currentEngine) {
    // Set only after the members are built, so while they are constructed current() still means
    // the previous engine.
    currentEngine = this;
}

Engine::~Engine() {
    // Nobody hears trigger exits while everything goes.
    if (physics_) physics_->beginShutdown();
    // The world's components may still stop routines and timers while they go.
    world_.reset();
    // After the objects: their colliders and bodies leave the physics world as they go.
    if (physics_) {
        // The facility and the stepper are two bases of one object, hence the cast across. It
        // needs the object alive, so it comes before the reset, and the list is left without a
        // dangling pointer.
        removeFixedStepper(dynamic_cast<FixedStepper*>(physics_.get()));
        physics_.reset();
    }
    routines_.reset();
    // Left until last so that the teardown above can still reach this engine through current().
    // The timers, scenes and resources are destroyed after this body, when current() already names
    // the previous engine.
    currentEngine = previous_;
}

Engine& Engine::current() {
    assert(currentEngine && "no engine exists");
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

void Engine::frame(double unscaledSeconds) {
    step(unscaledSeconds);
    gui();
    endFrame();
}

// The frame is capped first and scaled second. With the default cap of 1/3 s and a scale of 0.5, a
// frame of 0.5 s adds 0.5 to unscaledTime but only about 0.167 to gameTime and the accumulator.
void Engine::advanceTime(double unscaledSeconds) {
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
    t.unscaledTime += unscaledSeconds;
    t.deltaTime = std::min(static_cast<float>(unscaledSeconds), t.maximumDeltaTime) * t.timeScale;
    t.gameTime += t.deltaTime;
    t.accumulator += t.deltaTime;
}

// Spends the accumulated game time in whole steps and keeps the rest. At a step of 0.02, 0.05 s
// gives two steps and leaves 0.01 for the next frame. A frame of 1/3 s stops at 8 steps with about
// 0.173 left, which is cut to 0.02, a single step.
void Engine::runFixedSteps() {
    TimeState& t = time_;
    int steps = 0;
    // A small tolerance, so that a frame of exactly 0.02 s is one step and not sometimes none.
    while (t.accumulator + 1e-9 >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
        t.inFixedStep = true;
        t.fixedTime += t.fixedDeltaTime;
        world_->runHook(HookFixedUpdate);
        const auto physicsStart = Clock::now();
        // Indexed, with the size read each round, because a step may add a stepper and move the
        // vector's storage. One added during fixedUpdate already takes part in this step.
        for (size_t i = 0; i < fixedSteppers_.size(); ++i) fixedSteppers_[i]->step(t.fixedDeltaTime);
        timings_.physics += secondsSince(physicsStart);
        t.inFixedStep = false;
        t.accumulator -= t.fixedDeltaTime;
        ++steps;
    }
    // After a long stall the simulation drops time rather than trying to catch up forever.
    if (steps == t.maxFixedStepsPerFrame) t.accumulator = std::min(t.accumulator, static_cast<double>(t.fixedDeltaTime));
}

void Engine::step(double unscaledSeconds) {
    const auto start = Clock::now();
    timings_ = {};
    advanceTime(unscaledSeconds);
    // A facility not yet made is null and skipped. The three pointers are read before the loop, so
    // one made during the polling waits for the next frame.
    for (EngineFacility* facility : {resources_.get(), scenes_.get(), physics_.get()}) {
        if (facility) facility->beginFrame();
    }
    world_->runStarts();
    runFixedSteps();
    world_->runHook(HookUpdate);
    routines_->tick(time_.gameTime, time_.unscaledTime);
    timers_->tick(time_.gameTime);
    world_->runHook(HookLateUpdate);
    // The span since start includes the fixed steppers, so their share comes off: 10 ms in all
    // with 4 ms of physics leaves 6 ms for game.
    timings_.game = secondsSince(start) - timings_.physics;
}

void Engine::gui() {
    const auto start = Clock::now();
    world_->runHook(HookGUI);
    timings_.game += secondsSince(start);
}

void Engine::endFrame() { world_->endFrame(time_.gameTime); }

void Engine::addFixedStepper(FixedStepper* stepper) { fixedSteppers_.push_back(stepper); }

void Engine::removeFixedStepper(FixedStepper* stepper) { std::erase(fixedSteppers_, stepper); }

// The static views of time used by components.
float Time::deltaTime() {
    // Gives fixedUpdate the length of its own step, so movement code written with deltaTime works
    // in both update and fixedUpdate.
    const TimeState& t = Engine::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
// The clock is kept in double and narrowed only here. Past 65536 s neighbouring floats are about
// 0.008 s apart, so long sessions need timeAsDouble for fine differences.
float Time::time() { return static_cast<float>(Engine::current().time().gameTime); }
double Time::timeAsDouble() { return Engine::current().time().gameTime; }
float Time::unscaledTime() { return static_cast<float>(Engine::current().time().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Engine::current().time().unscaledTime; }
float Time::fixedDeltaTime() { return Engine::current().time().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(Engine::current().time().fixedTime); }
float Time::timeScale() { return Engine::current().time().timeScale; }
int Time::frameCount() { return Engine::current().time().frameCount; }
float Time::maximumDeltaTime() { return Engine::current().time().maximumDeltaTime; }
bool Time::inFixedStep() { return Engine::current().time().inFixedStep; }

void Time::setFixedDeltaTime(float seconds) {
    // A step of zero would never lower the accumulator, and every frame would run up to the step
    // limit without advancing.
    if (seconds <= 0.0f) {
        Log::error("the fixed step must be greater than zero; it stays " +
                   std::to_string(Engine::current().time().fixedDeltaTime));
        return;
    }
    Engine::current().time().fixedDeltaTime = seconds;
}

void Time::setTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too. Zero is accepted: it stops
    // gameTime while unscaledTime runs on.
    if (!(scale >= 0.0f)) {
        Log::error("the time scale cannot be negative; it stays " + std::to_string(Engine::current().time().timeScale));
        return;
    }
    Engine::current().time().timeScale = scale;
}

void Time::setMaximumDeltaTime(float seconds) {
    if (seconds > 0.0f) Engine::current().time().maximumDeltaTime = seconds;
}

int Application::targetFrameRate() { return Engine::current().time().targetFrameRate; }
void Application::setTargetFrameRate(int framesPerSecond) { Engine::current().time().targetFrameRate = framesPerSecond; }
// Only raises a flag that the engine's frame does not read, so the frame under way still
// completes.
void Application::quit() { Engine::current().time().quitRequested = true; }
bool Application::quitRequested() { return Engine::current().time().quitRequested; }

}  // namespace platform
