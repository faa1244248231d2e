/*
 * Gives a component access to its object and forwards its timed calls and routines to the current
 * engine's timers and routine runner, with itself as owner. Operations are found by name in the
 * class's reflection data, so a misspelt name shows up at run time, not at compile time.
 */
#include "platform/core/Component.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so that the world sees the new state; setting the same
    // value again notifies nobody.
    enabled_ = enabled;
    World::current().onEnabledChanged(*this);
}

// Reads a separate flag, so a change to enabled_ alone does not alter the answer.
bool Component::isActiveAndEnabled() const { return live_; }

namespace {
const OperationInfo* findOperation(const Component& c, std::string_view name) {
    const OperationInfo* operation = c.classInfo().operation(name);
    if (!operation) {
        Log::warning("\"" + c.name() + "\": " + c.classInfo().name() + " has no operation \"" + std::string(name) +
                     "\"; nothing was called");
    }
    return operation;
}
}  // namespace

void Component::invoke(std::string_view operation, float delay) {
    if (const OperationInfo* op = findOperation(*this, operation)) {
        Engine& engine = Engine::current();
        // Due times are in game time, and a negative delay counts as none: at time 10, a delay of
        // -2 gives 10, not 8. The final zero is the repeat interval.
        engine.timers().schedule(*this, *op, engine.time().gameTime + std::max(0.0f, delay), 0.0f);
    }
}

void Component::invokeRepeating(std::string_view operation, float delay, float interval) {
    // Zero is the interval invoke() passes for a call that does not repeat, so it cannot be
    // accepted here.
    if (interval <= 0.0f) {
        Log::error("\"" + name() + "\": the interval of \"" + std::string(operation) +
                   "\" must be greater than zero; it was not scheduled");
        return;
    }
    if (const OperationInfo* op = findOperation(*this, operation)) {
        Engine& engine = Engine::current();
        engine.timers().schedule(*this, *op, engine.time().gameTime + std::max(0.0f, delay), interval);
    }
}

void Component::cancelInvoke(std::string_view operation) {
    // An empty name is what the overload without arguments passes to cancel everything, so it is
    // stopped here and cancels nothing.
    if (!operation.empty()) Engine::current().timers().cancel(*this, operation);
}

void Component::cancelInvoke() { Engine::current().timers().cancel(*this, {}); }

bool Component::isInvoking(std::string_view operation) const {
    return Engine::current().timers().isScheduled(*this, operation);
}

// Runs the operation at once, bypassing the timers. An unknown name returns false without a
// warning, leaving the caller to decide.
bool Component::callOperation(std::string_view operation) {
    const OperationInfo* op = classInfo_->operation(operation);
    if (op) op->call(*this);
    return op != nullptr;
}

RoutineHandle Component::startRoutine(Routine routine) {
    // Only the object's activity is tested: a disabled component on an active object can still
    // start a routine. A refusal returns an empty handle.
    if (!gameObject_->activeInHierarchy()) {
        Log::warning("\"" + name() + "\": a routine cannot start on an inactive object");
        return {};
    }
    return Engine::current().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { Engine::current().routines().stop(handle); }

void Component::stopAllRoutines() { Engine::current().routines().stopAll(*this); }

}  // namespace platform
