/*
 * Builds the waits a routine can pause on and stores them where its runner can read them. Each
 * factory fills in a RoutineWait; co_await then moves it into the promise of the suspended
 * coroutine. Awaiting another Routine instead links parent and child through their promises.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

// The exception ends here: it is logged, the coroutine goes on to its final suspend, and a waiting
// parent gets no error, as await_resume does nothing.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Debug::LogException("Routine failed with an unknown exception");
    }
    done = true;
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    // Takes the frame out of this Routine, whose destructor would otherwise destroy the child
    // while the parent still waits on it. Both links are set before the child first runs.
    Handle child = Release();
    child.promise().parent = parent;
    parent.promise().wait = RoutineWait{};
    parent.promise().wait.kind = RoutineWait::Kind::Child;
    parent.promise().wait.child = child;
    // The child runs at once up to its first wait, like a routine that was just started.
    child.resume();
}

void RoutineAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    wait.suspendedFrame = Time::frameCount;
    h.promise().wait = std::move(wait);
}

namespace {
RoutineAwaiter Make(RoutineWait::Kind kind) {
    RoutineAwaiter a;
    a.wait.kind = kind;
    return a;
}
}  // namespace

RoutineAwaiter WaitForNextFrame() { return Make(RoutineWait::Kind::NextFrame); }

RoutineAwaiter WaitForSeconds(float seconds) {
    RoutineAwaiter a = Make(RoutineWait::Kind::GameSeconds);
    // The deadline is fixed when the wait is created: 1.5 seconds asked for at time 12 gives 13.5.
    a.wait.until = Time::time + seconds;
    return a;
}

RoutineAwaiter WaitForSecondsRealtime(float seconds) {
    RoutineAwaiter a = Make(RoutineWait::Kind::RealSeconds);
    a.wait.until = Time::realtimeSinceStartup + seconds;
    return a;
}

RoutineAwaiter WaitUntil(std::function<bool()> predicate) {
    RoutineAwaiter a = Make(RoutineWait::Kind::Until);
    a.wait.predicate = std::move(predicate);
    return a;
}

RoutineAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

RoutineAwaiter WaitForEndOfFrame() { return Make(RoutineWait::Kind::EndOfFrame); }
RoutineAwaiter WaitForFixedUpdate() { return Make(RoutineWait::Kind::FixedStep); }

}  // namespace engine
