#pragma once
// The engine's two ways of doing work later, both on game time: step-wise routines and timers
// that call a named operation. Both belong to a component; routines also stop when its object
// is deactivated. Lists are walked by index, so work started or stopped while they run is safe.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;
struct OperationInfo;

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine routine);
    // Started by a routine awaiting it: same owner as the routine running now.
    uint64_t startChild(Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const;

    // Resumes every routine whose wait is over.
    void tick(double gameTime, double realTime);

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;
        ObjectId owner;
        bool stopped = false;
        bool running = false;
    };
    bool ready(const Entry& entry, double gameTime, double realTime) const;
    // Runs the routine up to its next wait; false once it has finished.
    bool resume(size_t index);
    const Entry* findEntry(uint64_t id) const;
    void compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    ObjectId runningOwner_;
    bool holes_ = false;
};

class TimerQueue {
public:
    void schedule(Component& owner, const OperationInfo& operation, double atGameTime, float interval);
    // An empty name cancels every timer of the owner.
    void cancel(const Component& owner, std::string_view operation);
    bool isScheduled(const Component& owner, std::string_view operation) const;
    void tick(double gameTime);

private:
    struct Entry {
        ObjectId owner;
        const OperationInfo* operation;
        double at;
        float interval;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    bool holes_ = false;
};

}  // namespace platform
