#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenCore.h"

namespace engine {

/// A handle to a running tween or sequence. Copying it copies the reference; holding it never
/// keeps the tween alive. It tests false once the tween was killed, which includes finishing
/// (auto-kill), so "kill the running one before starting its replacement" reads
/// `if (t) t.Kill();` (Kill on a dead or empty handle does nothing, so plain `t.Kill()` is
/// fine too).
///
/// Settings (the Set... and On... calls) are meant for the moment the tween is built, before its
/// first update; they return the handle for chaining. Settings on an empty or dead handle are
/// ignored with a logged error. A tween put into a sequence is played by that sequence: its
/// control calls (Kill, Complete, Pause, ...) are refused with a logged error.
class Tween {
public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<TweenCore>& core) : core_(core) {}

    /// True while the tween is alive (playing, paused or waiting for its delay).
    explicit operator bool() const { return IsActive(); }
    bool IsActive() const;
    /// Alive, not paused and not yet at its end.
    bool IsPlaying() const;
    /// Reached its end (only seen while alive when auto-kill is off).
    bool IsComplete() const;
    /// The same tween (or both empty).
    bool operator==(const Tween& o) const { return !core_.owner_before(o.core_) && !o.core_.owner_before(core_); }

    /// The curve of the tween's progress (default Tweens::defaultEase; Linear for sequences and
    /// shakes). overshoot only affects the Back curves.
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(EaseFunction ease);
    /// Seconds to wait before the first play. The delay happens once, not on every loop
    /// (Restart(true) applies it again).
    Tween& SetDelay(float seconds);
    /// Number of cycles: 1 plays once, -1 repeats forever (0 counts as 1).
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    /// The end value is an offset added to the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    /// true: runs on unscaled (real) time, so a time scale of 0 does not stop it.
    Tween& SetUpdate(bool independentUpdate);
    /// Ties the tween to an object: once the object is destroyed the tween is killed without
    /// calling its setter or any of its callbacks again.
    Tween& SetLink(const Object& target);
    /// Marks the object the tween animates, for Tweens::Kill(target); also links the tween to
    /// it as SetLink does.
    Tween& SetTarget(const Object& target);
    /// false keeps the tween alive (complete, not playing) after its end, so it can be rewound
    /// or restarted; it then stays until killed.
    Tween& SetAutoKill(bool autoKill);

    /// When the tween first plays, after its delay.
    Tween& OnStart(TweenCallback callback);
    /// After every update, once the new value was set.
    Tween& OnUpdate(TweenCallback callback);
    /// At the end of every cycle (also the last).
    Tween& OnStepComplete(TweenCallback callback);
    /// When the tween reaches its end (after the last OnStepComplete).
    Tween& OnComplete(TweenCallback callback);
    /// When the tween is killed, by Kill or by finishing; not when its linked object died.
    Tween& OnKill(TweenCallback callback);

    /// Stops the tween. With complete it first jumps to the end value and fires OnComplete,
    /// then OnKill. Nothing happens on an empty or dead handle.
    void Kill(bool complete = false);
    /// Jumps to the end value (endless loops: to the end of the current cycle), fires the
    /// callbacks on the way and, with auto-kill, kills the tween.
    void Complete();
    void Pause();
    void Play();
    /// Back to the start values and playing again (the start values are not read again).
    void Restart(bool includeDelay = true);
    /// Back to the start values and paused.
    void Rewind();

    /// Length of one cycle, or of all cycles with includeLoops (infinity for endless loops);
    /// the delay is not included. 0 for an empty handle.
    float Duration(bool includeLoops = true) const;
    /// Time played so far, delay excluded.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;

    /// The object behind the handle, or null once it was released (tests and the sequence
    /// builder use it).
    std::shared_ptr<TweenCore> Core() const { return core_.lock(); }

protected:
    /// The core when settings may still be written; logs an error naming the call otherwise.
    std::shared_ptr<TweenCore> Editable(const char* op) const;

    std::weak_ptr<TweenCore> core_;
};

/// The name the engine's other modules use for a tween handle.
using TweenHandle = Tween;

}  // namespace engine
