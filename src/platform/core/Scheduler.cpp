/*
 * Keeps routines and timers in two vectors that each tick walks by index, up to the size they had
 * when it began. Starting or scheduling appends an entry, stopping or cancelling only marks one,
 * and marked entries are erased after the walk, so an index held across a resumed routine or a
 * called operation still names the same entry. A routine's own promise holds what it waits for:
 * the awaiter fills it in and later ticks test it. An awaited routine gets its own entry, which
 * the waiting one knows by id.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/diagnostics/Log.h"

namespace platform {

namespace detail {
double gameTimeNow() { return Engine::current().time().gameTime; }
double realTimeNow() { return Engine::current().time().unscaledTime; }
}  // namespace detail

// The child runs to its first wait right here. If it finishes in that run the id is 0,
// await_ready() is true and the parent carries on without suspending.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{Engine::current().routines().startChild(std::move(child))};
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& entry : entries_) {
        if (entry.handle) entry.handle.destroy();
    }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    // From here the entry owns the coroutine frame, and resume(), stop() or the destructor must
    // destroy it.
    if (!handle) return {};
    const uint64_t id = nextId_++;
    entries_.push_back({id, handle, owner.id()});
    // Like the designed engine: a new routine runs at once up to its first wait.
    if (!resume(entries_.size() - 1)) return {};
    return {id};
}

uint64_t RoutineScheduler::startChild(Routine routine) {
    // runningOwner_ is set only while a routine is being resumed. With no live owner the child is
    // destroyed without having run.
    Component* owner = static_cast<Component*>(ObjectTable::resolve(runningOwner_));
    if (!owner) return 0;
    return start(*owner, std::move(routine)).id;
}

bool RoutineScheduler::resume(size_t index) {
    // Resumes nest when a routine starts another, so the outer owner is put back afterwards;
    // otherwise later children would get the wrong owner.
    const ObjectId outerOwner = runningOwner_;
    runningOwner_ = entries_[index].owner;
    entries_[index].running = true;
    Routine::Handle handle = entries_[index].handle;
    // Clears the finished wait, so that no old condition, operation or child id survives into the
    // next one.
    handle.promise().wait = {};
    handle.resume();
    runningOwner_ = outerOwner;
    entries_[index].running = false;

    // The routine may have started others, so the vector may have moved: look it up again.
    Entry& entry = entries_[index];
    if (handle.promise().error) {
        try {
            std::rethrow_exception(handle.promise().error);
        } catch (const std::exception& e) {
            Log::error(std::string("a step-wise routine failed: ") + e.what());
        } catch (...) {
            Log::error("a step-wise routine failed");
        }
    }
    // entry.stopped covers a stop() that arrived during the run, which left the frame for this
    // point to destroy.
    if (handle.done() || handle.promise().error || entry.stopped) {
        handle.destroy();
        entry.handle = {};
        entry.stopped = true;
        holes_ = true;
        return false;
    }
    return true;
}

void RoutineScheduler::stop(RoutineHandle routine) {
    for (Entry& entry : entries_) {
        if (entry.id != routine.id || entry.stopped) continue;
        entry.stopped = true;
        holes_ = true;
        // A routine stopped while it runs (by itself or by one it started) is finished off
        // when it next waits.
        if (!entry.running && entry.handle) {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (Entry& entry : entries_) {
        if (entry.owner == owner.id() && !entry.stopped) stop({entry.id});
    }
}

const RoutineScheduler::Entry* RoutineScheduler::findEntry(uint64_t id) const {
    for (const Entry& entry : entries_) {
        // A stopped entry counts as gone even before it is erased, so stopping a child also
        // releases the parent waiting for it.
        if (entry.id == id) return entry.stopped ? nullptr : &entry;
    }
    return nullptr;
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const { return findEntry(handle.id) != nullptr; }

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::ready(const Entry& entry, double gameTime, double realTime) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::Frame: return true;
        case WaitKind::GameSeconds: return gameTime >= wait.until;
        case WaitKind::RealSeconds: return realTime >= wait.until;
        case WaitKind::Condition: return !wait.condition || wait.condition();
        case WaitKind::Operation: return !wait.operation || wait.operation->isDone();
        // A child's entry comes after its parent's, so a child that finishes in this pass wakes
        // its parent on the next tick.
        case WaitKind::Child: return findEntry(wait.child) == nullptr;
    }
    return true;
}

void RoutineScheduler::tick(double gameTime, double realTime) {
    const size_t count = entries_.size();  // routines started during the pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped) continue;
        if (!ObjectTable::resolve(entries_[i].owner)) {
            stop({entries_[i].id});
            continue;
        }
        if (ready(entries_[i], gameTime, realTime)) resume(i);
    }
    if (holes_) compact();
}

void RoutineScheduler::compact() {
    // An entry stopped in mid-run still has its handle and must stay until resume() has destroyed
    // the frame.
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.handle; });
    holes_ = false;
}

void TimerQueue::schedule(Component& owner, const OperationInfo& operation, double atGameTime, float interval) {
    // Only the address of the operation is kept, so it must stay valid for as long as the entry
    // exists.
    entries_.push_back({owner.id(), &operation, atGameTime, interval});
}

void TimerQueue::cancel(const Component& owner, std::string_view operation) {
    for (Entry& entry : entries_) {
        if (entry.owner == owner.id() && (operation.empty() || entry.operation->name == operation)) {
            entry.cancelled = true;
            holes_ = true;
        }
    }
}

bool TimerQueue::isScheduled(const Component& owner, std::string_view operation) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == owner.id() && (operation.empty() || e.operation->name == operation);
    });
}

void TimerQueue::tick(double gameTime) {
    // Timers added by the operations called below wait for the next tick, even if they are already
    // due.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].cancelled || entries_[i].at > gameTime) continue;
        auto* owner = static_cast<Component*>(ObjectTable::resolve(entries_[i].owner));
        if (!owner) {
            entries_[i].cancelled = true;
            holes_ = true;
            continue;
        }
        const OperationInfo* operation = entries_[i].operation;
        // Rescheduling comes before the call, so the operation can cancel its own repeat, and a
        // one-shot no longer counts as scheduled inside its own call.
        if (entries_[i].interval > 0.0f) {
            // Steps from the due time, not from now, so late ticks cause no drift. Due at 1.0 with
            // interval 0.5, a tick at 2.2 calls once and moves it to 1.5; the following ticks
            // catch up one call each.
            entries_[i].at += entries_[i].interval;
        } else {
            entries_[i].cancelled = true;
            holes_ = true;
        }
        operation->call(*owner);  // may schedule or cancel timers: entries_ can move
    }
    if (holes_) {
        std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
        holes_ = false;
    }
}

}  // namespace platform
