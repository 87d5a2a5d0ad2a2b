#include "game/framework/util/CoroutineWaiter.h"

namespace Moravel::Util {

namespace {

// A free coroutine over a shared flag: the routine frame owns a reference to the latch, never
// a pointer to the waiter.
engine::Routine WaitOn(std::shared_ptr<bool> isWait) {
    while (*isWait) co_await engine::WaitForNextFrame();
    *isWait = true;
}

}  // namespace

engine::Routine CoroutineWaiter::Wait() { return WaitOn(_isWait); }

void CoroutineWaiter::Signal() { *_isWait = false; }

}  // namespace Moravel::Util
