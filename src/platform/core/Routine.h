#pragma once
// Step-wise routines: C++20 coroutines that resume on a later frame. A routine belongs to the
// component that started it and stops when that component's object is deactivated or destroyed.
//
//   platform::Routine rising() {
//       co_await platform::waitSeconds(1.0f);          // game time: frozen while paused
//       while (!ready()) co_await platform::nextFrame();
//       co_await platform::waitUntil([this] { return rotorSpeed >= 1.0f; });
//   }
//   startRoutine(rising());
//
// Starting runs the routine at once up to its first wait, like the designed engine does.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

class AsyncOperation;

enum class WaitKind : uint8_t { None, Frame, GameSeconds, RealSeconds, Condition, Operation, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;                          // GameSeconds, RealSeconds: absolute time
    std::function<bool()> condition;             // Condition
    std::shared_ptr<const AsyncOperation> operation;  // Operation
    uint64_t child = 0;                          // Child: id of the routine being waited for
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // co_await on another routine starts it and resumes this one once it has finished.
        struct ChildAwaiter {
            uint64_t child;
            bool await_ready() const noexcept { return child == 0; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                h.promise().wait.kind = WaitKind::Child;
                h.promise().wait.child = child;
            }
            void await_resume() const noexcept {}
        };
        ChildAwaiter await_transform(Routine&& child);
        template <class Awaiter>
        Awaiter&& await_transform(Awaiter&& awaiter) noexcept {
            return static_cast<Awaiter&&>(awaiter);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a running routine so that it can be stopped; empty (0) means "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
template <class Fill>
struct WaitAwaiter {
    Fill fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { fill(h.promise().wait); }
    void await_resume() const noexcept {}
};
template <class Fill>
WaitAwaiter<Fill> makeWait(Fill fill) {
    return {std::move(fill)};
}
double gameTimeNow();
double realTimeNow();
}  // namespace detail

// Resumes on the next frame, paused or not.
inline auto nextFrame() {
    return detail::makeWait([](RoutineWait& w) { w.kind = WaitKind::Frame; });
}
// Resumes once `seconds` of game time have passed; frozen while the time scale is 0.
inline auto waitSeconds(float seconds) {
    return detail::makeWait([seconds](RoutineWait& w) {
        w.kind = WaitKind::GameSeconds;
        w.until = detail::gameTimeNow() + seconds;
    });
}
// Resumes once `seconds` of unscaled time have passed, whatever the time scale.
inline auto waitRealSeconds(float seconds) {
    return detail::makeWait([seconds](RoutineWait& w) {
        w.kind = WaitKind::RealSeconds;
        w.until = detail::realTimeNow() + seconds;
    });
}
// Resumes on the first frame on which `condition` holds (checked once a frame).
inline auto waitUntil(std::function<bool()> condition) {
    return detail::makeWait([c = std::move(condition)](RoutineWait& w) mutable {
        w.kind = WaitKind::Condition;
        w.condition = std::move(c);
    });
}
// Resumes once an asynchronous load is done.
inline auto waitFor(std::shared_ptr<const AsyncOperation> operation) {
    return detail::makeWait([op = std::move(operation)](RoutineWait& w) mutable {
        w.kind = WaitKind::Operation;
        w.operation = std::move(op);
    });
}

}  // namespace platform
