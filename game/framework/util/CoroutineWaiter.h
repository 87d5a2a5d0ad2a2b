#pragma once
#include <memory>

#include "engine/routine/Routine.h"

namespace Moravel::Util {

/// A one-shot latch that a routine waits on across frames: Wait() runs until Signal() has been
/// called, then re-arms the latch for the next wait. The latch outlives the waiter while a Wait()
/// routine still runs, so dropping the waiter never leaves a routine reading freed memory.
class CoroutineWaiter {
public:
    CoroutineWaiter() = default;

    /// A routine that checks the latch each frame (the first check at once, when started) and
    /// waits one more frame while it is armed; when it finds it signalled it re-arms it and ends.
    /// Of several routines waiting on one signal, the first to take its next step ends; the
    /// others keep waiting for the next Signal().
    engine::Routine Wait();
    /// Releases the latch: the next check of a Wait() routine ends it.
    void Signal();
    /// True while the latch is armed (no signal pending).
    bool isWaiting() const { return *_isWait; }

private:
    std::shared_ptr<bool> _isWait = std::make_shared<bool>(true);
};

}  // namespace Moravel::Util
