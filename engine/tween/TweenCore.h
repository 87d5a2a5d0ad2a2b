#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"
#include "engine/tween/LoopType.h"

namespace engine {

using TweenCallback = std::function<void()>;
/// A custom ease: progress in [0, 1] to eased progress (should map 0 to 0 and 1 to 1).
using EaseFunction = std::function<float(float)>;

class SequenceCore;

/// The animated object behind a Tween handle: settings, play state and the clock logic shared
/// by value tweens and sequences. Owned by the TweenManager (or by the sequence it was put
/// into); game code reaches it only through Tween and Sequence handles.
///
/// Time model: after the delay, a playhead (cycle, position in cycle) moves forward. A tween
/// renders its value as a pure function of the playhead, so any jump (a long frame, Complete,
/// a sequence passing its leftover time) lands on exact values.
class TweenCore {
public:
    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    bool IsKilled() const { return killed_; }
    bool IsNested() const { return parent_ != nullptr; }
    /// The outermost sequence this tween sits in, or itself.
    const TweenCore& Root() const;
    TweenCore& Root();
    /// True when its linked object (SetLink/SetTarget) is destroyed.
    bool IsLinkDead() const { return link_ && !link_->alive; }
    bool UsesUnscaledTime() const { return independentUpdate_; }
    bool IsPaused() const { return paused_; }
    bool HasTarget(int64_t id) const { return targetId_ != 0 && targetId_ == id; }
    /// True while any tween callback runs (the manager refuses to be stepped from inside one).
    static bool InCallback() { return callbackDepth_ > 0; }

    /// Length of one cycle in seconds (a sequence: its timeline).
    double CycleDuration() const { return duration_; }
    /// All cycles, delay excluded; infinity for endless loops.
    double FullDuration() const;

    /// One frame of a top-level tween: spends the delay, then moves the playhead by dt.
    void Advance(float dt);
    /// Jumps to the end (the end of the current cycle for endless loops), firing the callbacks
    /// on the way, then kills the tween unless auto-kill is off. Deferred to the end of the
    /// current step when called from one of the tween's own callbacks.
    void Complete();
    /// Stops the tween for good: with complete it first jumps to the end as Complete() does.
    /// Fires OnKill (after OnComplete).
    void Kill(bool complete);
    /// Stops the tween without touching its setter or any callback (its target is gone).
    void KillSilently();
    /// Back to the start values, delay reapplied when includeDelay; plays again.
    void Restart(bool includeDelay);
    /// Back to the start values and paused.
    void Rewind();
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

protected:
    friend class Tween;
    friend class Sequence;
    friend class SequenceCore;
    friend class TweenManager;
    friend struct Tweens;

    /// Captures start values (called once, when the tween first plays).
    virtual void Startup() {}
    /// Plays the part of one cycle from position `from` to `to`. `final` is true for the span
    /// where the move ends (a value tween only needs to render that one).
    virtual void PlaySpan(int64_t cycle, double from, double to, bool final, bool fire) = 0;
    /// Called after the playhead entered a new cycle going forward.
    virtual void BeginCycle(int64_t /*cycle*/) {}
    /// A move backwards (only nested tweens inside a yoyo sequence go back), or a new render
    /// of the same place. Must leave the values as the playhead (cycle, pos) says.
    virtual void JumpBack(int64_t cycle, double pos, bool fire) = 0;
    /// Puts every value back at its start without callbacks.
    virtual void RenderStart() = 0;
    virtual void KillChildren(bool fireCallbacks) { (void)fireCallbacks; }

    /// A nested tween is driven by its sequence to a local time (delay excluded) and with the
    /// sequence's count of incremental offsets.
    void GotoLocal(double local, int64_t incBase, bool fire);

    /// Eased progress of the cycle at pos (yoyo cycles run backwards).
    float Progress(int64_t cycle, double pos) const {
        double raw = duration_ > 0.0 ? pos / duration_ : 1.0;
        if (loopType_ == LoopType::Yoyo && (cycle & 1)) raw = 1.0 - raw;
        const float t = static_cast<float>(raw);
        if (customEase_) return customEase_(t);
        return ease_ == Ease::Linear ? std::clamp(t, 0.0f, 1.0f) : Easing::Evaluate(ease_, t, overshoot_);
    }
    /// How many "changes" a value tween has added before the given cycle: its sequence's
    /// incremental offsets, plus its own cycles when it loops incrementally.
    int64_t IncrementalBase(int64_t cycle) const {
        const int64_t own = loopType_ == LoopType::Incremental ? cycle : 0;
        return incBase_ == 0 ? own : incBase_ * NetRunsPerPlay() + own;
    }
    /// Change added by one full run of this tween (1 for restart loops, loops for incremental,
    /// 0 or 1 for yoyo), used when an enclosing sequence loops incrementally.
    int64_t NetRunsPerPlay() const {
        const int loops = loops_ > 1 ? loops_ : 1;
        if (loopType_ == LoopType::Yoyo) return loops % 2;
        if (loopType_ == LoopType::Incremental) return loops;
        return 1;
    }
    /// Calls a user callback while marking the root as busy (so control calls from inside it are
    /// deferred); returns false when the call killed this tween.
    bool Fire(const TweenCallback& cb);
    /// Clamps bad loop settings before the first play.
    void Sanitize();

    // Fields read on every frame come first so that a frame touches few cache lines per tween.
    double duration_ = 0.0;
    double pos_ = 0.0;
    int64_t cycle_ = 0;
    int64_t incBase_ = 0;  // nested tweens: the sequence's incremental offset
    int loops_ = 1;
    int busy_ = 0;  // root only: > 0 while its own step or callbacks run
    float overshoot_ = 1.70158f;
    float delay_ = 0.0f;
    float delayElapsed_ = 0.0f;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool killed_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool started_ = false;
    bool delayDone_ = false;
    bool updatedOnce_ = false;
    bool independentUpdate_ = false;
    bool autoKill_ = true;
    bool relative_ = false;
    bool pendingComplete_ = false;
    bool pendingKill_ = false;
    bool pendingRewind_ = false;
    int pendingRestart_ = 0;  // 1 = restart without delay, 2 = with delay
    SequenceCore* parent_ = nullptr;
    std::shared_ptr<LifeToken> link_;
    TweenCallback onUpdate_;
    EaseFunction customEase_;

    // Rarely read.
    TweenCallback onStart_, onStepComplete_, onComplete_, onKill_;
    double localTime_ = 0.0;  // nested tweens: where the sequence last put this one
    int64_t targetId_ = 0;

    /// Moves the playhead to (cycle, pos), playing every span in between.
    void MoveTo(int64_t cycle, double pos, bool fire);

private:
    static int callbackDepth_;

    void DoComplete();
    void RunDeferred();
    void Reset(bool includeDelay);
};

}  // namespace engine
