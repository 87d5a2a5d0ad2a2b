#pragma once
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, FixedStep, Child };
    Kind kind = Kind::None;
    double until = 0.0;                 // GameSeconds / RealSeconds: resume when the clock reaches it
    std::function<bool()> predicate;    // Until: resume once it returns true
    int64_t suspendedFrame = -1;        // never resume in the frame that suspended
    std::coroutine_handle<> child;      // Child: resume when it has finished
};

/// A multi-frame routine: a C++20 coroutine started on a component with Routines::Start.
/// `co_await` one of the waits below (or another Routine) to pause it.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<> parent;
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    /// Gives up ownership of the coroutine frame (the runner takes it).
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a routine runs it as a child: the parent resumes once the child has finished.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() noexcept {}

private:
    Handle h_;
};

/// Suspends until the clock condition in `wait` holds.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() noexcept {}
};

/// Resume on the next frame (after the components' Update).
RoutineAwaiter WaitForNextFrame();
/// Resume once `seconds` of game time have passed (stops while the time scale is 0).
RoutineAwaiter WaitForSeconds(float seconds);
/// Resume once `seconds` of real time have passed.
RoutineAwaiter WaitForSecondsRealtime(float seconds);
/// Resume on the first frame where `predicate` is true (checked each frame after Update).
RoutineAwaiter WaitUntil(std::function<bool()> predicate);
/// Resume while... inverted WaitUntil.
RoutineAwaiter WaitWhile(std::function<bool()> predicate);
/// Resume after this frame was rendered.
RoutineAwaiter WaitForEndOfFrame();
/// Resume at the next physics step (after the components' FixedUpdate).
RoutineAwaiter WaitForFixedUpdate();

}  // namespace engine
