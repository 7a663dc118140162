#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning
// Routine that co_awaits the waits below; a component starts it with
// StartCoroutine and the world steps it once per frame after the updates.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Until, Routine } kind = Kind::NextFrame;
    double until = 0.0;                 // GameTime / RealTime: resume once the clock reaches this
    std::function<bool()> predicate;    // Until
    std::weak_ptr<struct RoutineState> other;  // Routine: resume once it has ended
};

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// The running routine as the world keeps it.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    unsigned long long waitFrame = 0;  // frame in which the current wait began
    bool running = false;              // inside resume(): destroy later, not now
    bool stopped = false;
    bool finished = false;
    ~RoutineState() {
        if (handle) handle.destroy();
    }
};

// Returned by StartCoroutine: stops the routine or waits for it to end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    // True while the routine has not finished or been stopped.
    bool running() const {
        auto s = state_.lock();
        return s && !s->finished && !s->stopped;
    }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

    // co_await handle: wait until that routine has ended.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Routine, 0.0, {}, state_};
    }
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

// Wait this many seconds of game time (stretched by the time scale).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = RoutineWait{RoutineWait::Kind::GameTime, detail::GameTimeNow() + seconds, {}, {}};
    }
    void await_resume() const noexcept {}
};

// Wait this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = RoutineWait{RoutineWait::Kind::RealTime, detail::RealTimeNow() + seconds, {}, {}};
    }
    void await_resume() const noexcept {}
};

// Wait until the predicate holds; it is tested once per frame, from the next frame on.
// g++ 12 destroys a lambda temporary inside a co_await expression twice: give
// the lambda only trivially destructible captures (this, pointers, numbers),
// or build the wait as a named local first and co_await that.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0.0, std::move(predicate), {}};
    }
    void await_resume() const noexcept {}
};

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::NextFrame, 0.0, {}, {}};
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
