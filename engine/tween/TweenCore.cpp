/*
 * Turns time into cycle and position and drives a tween through its life. Advance does this for
 * free-standing tweens, GotoLocal for nested ones, and both hand the result to MoveTo, which
 * splits the way into spans for the subclass to play. Callbacks may call back into the tween at
 * any of these points. While busy_ is above 0, completing, restarting and rewinding are therefore
 * only noted, and RunDeferred carries them out afterwards. A plain kill takes effect at once, so
 * killed_ is checked again after callbacks.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/tween/SequenceCore.h"

namespace engine {

namespace {
// A step that would cross more cycles than this skips the callbacks of the cycles in between
// (only a tiny cycle with a huge frame gets here; the values stay exact).
constexpr int64_t kMaxCyclesPerStep = 64;
}  // namespace

int TweenCore::callbackDepth_ = 0;

const TweenCore& TweenCore::Root() const {
    const TweenCore* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

TweenCore& TweenCore::Root() {
    TweenCore* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

double TweenCore::FullDuration() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    // Counts 0 loops as 1, because this can be asked before Sanitize has run.
    return static_cast<double>(duration_) * std::max(loops_, 1);
}

// Runs just before Startup. Advance takes loops_ - 1 as the last cycle of a tween without
// duration, which would be -2 if endless loops were let through.
void TweenCore::Sanitize() {
    if (loops_ == 0) loops_ = 1;
    if (loops_ < -1) loops_ = -1;
    if (loops_ < 0 && duration_ <= 0.0f) {
        Debug::LogError("[Tween] endless loops need a duration above 0; playing the tween once");
        loops_ = 1;
    }
}

// Returns whether the tween is still alive, since the callback may have killed it; callers stop
// their step on false. The busy count goes up on the root, so a child's callback also defers calls
// made on the enclosing sequence.
bool TweenCore::Fire(const TweenCallback& cb) {
    if (!cb) return !killed_;
    TweenCore& root = Root();
    ++root.busy_;
    ++callbackDepth_;
    cb();
    --callbackDepth_;
    --root.busy_;
    return !killed_;
}

// With duration 1, going from cycle 0 at 0.75 to cycle 2 at 0.25 plays 0.75 to 1, 0 to 1 and 0 to
// 0.25, with a step callback after each of the first two. The step callback of the final cycle is
// left to the callers, which know whether the end was reached.
void TweenCore::MoveTo(int64_t cycle, double pos, bool fire) {
    const bool forward = cycle > cycle_ || (cycle == cycle_ && pos >= pos_);
    if (!forward) {
        // Runs before cycle_ and pos_ change, so the subclass can still see the place it is
        // leaving.
        JumpBack(cycle, pos, fire);
        cycle_ = cycle;
        pos_ = pos;
        return;
    }
    while (cycle_ < cycle) {
        PlaySpan(cycle_, pos_, duration_, false, fire);
        if (killed_) return;
        pos_ = duration_;
        if (fire && !Fire(onStepComplete_)) return;
        ++cycle_;
        pos_ = 0.0;
        // On the way from cycle 0 to 100, cycle 0 is finished, 1 to 98 are skipped, and 99 is
        // played in full before 100.
        if (cycle - cycle_ > kMaxCyclesPerStep) cycle_ = cycle - 1;
        BeginCycle(cycle_);
        if (killed_) return;
    }
    PlaySpan(cycle_, pos_, pos, true, fire);
    pos_ = pos;
}

void TweenCore::Advance(float dt) {
    if (killed_ || complete_ || paused_ || parent_) return;
    // Refuses negative, NaN and infinite steps, so time here only moves forward.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
    // The common frame: a running tween that stays inside its cycle.
    if (started_ && delayDone_ && pos_ + dt < duration_) {
        // Held over PlaySpan as well, so a Restart or Complete called from a setter waits until
        // pos_ has been stored.
        ++busy_;
        const double pos = pos_ + dt;
        PlaySpan(cycle_, pos_, pos, true, true);
        pos_ = pos;
        if (!killed_ && onUpdate_) Fire(onUpdate_);
        --busy_;
        if (pendingComplete_ || pendingRestart_ != 0 || pendingRewind_) RunDeferred();
        return;
    }
    ++busy_;
    updatedOnce_ = true;
    double step = dt;
    bool run = true;
    if (!delayDone_) {
        // With a delay of 0.5, 0.375 already waited and a frame of 0.25, the sum is 0.625 and
        // 0.125 is left to play.
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) {
            run = false;
        } else {
            // The part of the frame left after the delay plays at once.
            step = static_cast<double>(delayElapsed_) - delay_;
            delayElapsed_ = delay_;
            delayDone_ = true;
        }
    }
    if (run && !started_) {
        Sanitize();
        // Stays set through Restart and Rewind, so the start value is read once, after the delay,
        // and OnStart fires once.
        started_ = true;
        Startup();
        run = Fire(onStart_);
    }
    if (run) {
        const double d = duration_;
        int64_t cycle = cycle_;
        double pos = 0.0;
        bool atEnd = false;
        if (d <= 0.0) {
            // Without a duration the tween goes straight to the end of its last cycle, which also
            // avoids dividing by zero.
            cycle = loops_ - 1;
            atEnd = true;
        } else {
            // With duration 1, position 0.75 and a step of 1.5, np is 2.25 and k is 2: two cycles
            // on, at 0.25. From cycle 1 of 3 loops, 1 + 2 reaches 3, so the tween stops at the end
            // of cycle 2.
            const double np = pos_ + step;
            const double k = std::floor(np / d);
            if (loops_ >= 0 && static_cast<double>(cycle_) + k >= loops_) {
                cycle = loops_ - 1;
                pos = d;
                atEnd = true;
            } else {
                cycle = cycle_ + static_cast<int64_t>(k);
                pos = std::clamp(np - k * d, 0.0, d);
            }
        }
        MoveTo(cycle, pos, true);
        // The order is update, step complete, complete, kill. A callback that kills the tween ends
        // the chain.
        if (!killed_ && Fire(onUpdate_) && atEnd) {
            complete_ = true;
            if (Fire(onStepComplete_) && Fire(onComplete_) && autoKill_) Kill(false);
        }
    }
    --busy_;
    if (pendingComplete_ || pendingRestart_ != 0 || pendingRewind_) RunDeferred();
}

void TweenCore::GotoLocal(double local, int64_t incBase, bool fire) {
    if (killed_) return;
    if (!started_) {
        Sanitize();
        started_ = true;
        delayDone_ = true;
        Startup();
        if (fire && !Fire(onStart_)) return;
    }
    const double full = FullDuration();
    // With three loops of 1 second, 2.25 is cycle 2 at 0.25, while 3 is the end of cycle 2 and not
    // the start of a fourth. Endless loops never get here, as their full duration is infinite.
    const bool atEnd = local >= full;
    int64_t cycle;
    double pos;
    if (atEnd) {
        cycle = std::max(loops_, 1) - 1;
        pos = duration_;
    } else {
        cycle = static_cast<int64_t>(std::floor(local / duration_));
        pos = std::clamp(local - static_cast<double>(cycle) * duration_, 0.0, duration_);
    }
    // Has to be worked out before localTime_ is overwritten below.
    const bool forward = local >= localTime_;
    const bool baseChanged = incBase != incBase_;
    incBase_ = incBase;
    if (baseChanged && cycle == cycle_ && pos == pos_) {
        JumpBack(cycle, pos, fire);  // same place, new offset: render again
    } else {
        MoveTo(cycle, pos, fire);
    }
    localTime_ = local;
    if (killed_) return;
    if (fire && !Fire(onUpdate_)) return;
    if (atEnd && forward && !complete_) {
        // Completion fires once on the way forward; moving back before the end clears the flag, so
        // a later pass fires it again.
        complete_ = true;
        if (fire && Fire(onStepComplete_)) Fire(onComplete_);
    } else if (!atEnd) {
        complete_ = false;
    }
}

void TweenCore::DoComplete() {
    if (killed_ || complete_) return;
    ++busy_;
    updatedOnce_ = true;
    delayDone_ = true;
    bool run = true;
    if (!started_) {
        Sanitize();
        started_ = true;
        Startup();
        run = Fire(onStart_);
    }
    if (run) {
        // Read after Sanitize, which may have turned endless loops into one. Endless tweens finish
        // the cycle they are in.
        const int64_t cycle = loops_ < 0 ? cycle_ : loops_ - 1;
        MoveTo(cycle, duration_, true);
        if (!killed_ && Fire(onUpdate_)) {
            complete_ = true;
            if (Fire(onStepComplete_)) Fire(onComplete_);
        }
    }
    --busy_;
}

void TweenCore::Complete() {
    if (killed_) return;
    if (parent_) {
        Debug::LogError("[Tween.Complete] a tween inside a sequence is controlled by its sequence");
        return;
    }
    if (IsLinkDead()) {
        KillSilently();
        return;
    }
    if (busy_ > 0) {
        pendingComplete_ = true;
        return;
    }
    DoComplete();
    if (!killed_ && complete_ && autoKill_) Kill(false);
    // Picks up a Restart or Rewind that a callback asked for during DoComplete.
    RunDeferred();
}

void TweenCore::Kill(bool complete) {
    if (killed_) return;
    if (parent_) {
        Debug::LogError("[Tween.Kill] a tween inside a sequence is controlled by its sequence");
        return;
    }
    // The callbacks of a tween whose linked object is gone would reach into that object.
    if (IsLinkDead()) {
        KillSilently();
        return;
    }
    if (complete && !complete_) {
        if (IsLinkDead()) {
            KillSilently();
            return;
        }
        if (busy_ > 0) {
            // Both flags are needed: RunDeferred then calls Kill(true), so the tween dies even
            // with auto-kill off.
            pendingComplete_ = true;
            pendingKill_ = true;
            return;
        }
        DoComplete();
        if (killed_) return;
    }
    // Set before any kill callback runs, so a Kill from inside OnKill returns at once. Children go
    // first, then the tween's own OnKill.
    killed_ = true;
    KillChildren(true);
    Fire(onKill_);
}

void TweenCore::KillSilently() {
    if (killed_) return;
    killed_ = true;
    KillChildren(false);
}

void TweenCore::Reset(bool includeDelay) {
    // A tween that never started has not read its start value, so there is nothing to put back.
    if (started_) RenderStart();
    cycle_ = 0;
    pos_ = 0.0;
    complete_ = false;
    delayElapsed_ = 0.0f;
    delayDone_ = !includeDelay;
}

void TweenCore::Restart(bool includeDelay) {
    if (killed_) return;
    if (parent_) {
        Debug::LogError("[Tween.Restart] a tween inside a sequence is controlled by its sequence");
        return;
    }
    if (IsLinkDead()) {
        KillSilently();
        return;
    }
    if (busy_ > 0) {
        // 0 means no request, 1 a restart without the delay and 2 one with it.
        pendingRestart_ = includeDelay ? 2 : 1;
        return;
    }
    Reset(includeDelay);
    paused_ = false;
}

void TweenCore::Rewind() {
    if (killed_) return;
    if (parent_) {
        Debug::LogError("[Tween.Rewind] a tween inside a sequence is controlled by its sequence");
        return;
    }
    if (IsLinkDead()) {
        KillSilently();
        return;
    }
    if (busy_ > 0) {
        pendingRewind_ = true;
        return;
    }
    // The delay is armed again, so Play after a rewind waits for it once more.
    Reset(true);
    paused_ = true;
}

void TweenCore::RunDeferred() {
    if (busy_ > 0) return;
    if (killed_) {
        pendingComplete_ = pendingKill_ = pendingRewind_ = false;
        pendingRestart_ = 0;
        return;
    }
    if (pendingComplete_) {
        // Flags are cleared before the call they stand for, because that call can run callbacks
        // that set them anew. Completion comes first, then restart, then rewind, so a tween asked
        // for both of the latter ends up paused at its start.
        pendingComplete_ = false;
        const bool kill = pendingKill_;
        pendingKill_ = false;
        if (kill) {
            Kill(true);
        } else {
            Complete();
        }
    }
    if (killed_) return;
    if (pendingRestart_ != 0) {
        const bool withDelay = pendingRestart_ == 2;
        pendingRestart_ = 0;
        Restart(withDelay);
    }
    if (pendingRewind_) {
        pendingRewind_ = false;
        Rewind();
    }
}

}  // namespace engine
