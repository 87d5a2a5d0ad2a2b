#pragma once
#include <memory>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace engine {

/// A handle to a sequence: a timeline of tweens and callbacks played as one tween. Build it
/// right after Tweens::Sequence(), before its first update; it then plays by itself. The
/// tweens put into it belong to it (their own handles still answer IsActive, but controlling
/// them is the sequence's job) and their delays become their place on the timeline.
///
///     seq.Append(up).Append(down);          // one after the other
///     seq.Append(scale).Join(shake);        // shake starts with scale
///     seq.Insert(3.0f, shrink);             // at 3 s, whatever else runs
///
/// Building calls on a sequence that has started are refused with a logged error.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<SequenceCore>& core) : Tween(core) {}

    /// Adds the tween at the end of the timeline.
    Sequence& Append(const Tween& tween);
    /// Adds the tween at the start time of the last thing added (tween, interval or callback).
    Sequence& Join(const Tween& tween);
    /// Adds the tween at atTime seconds, without moving anything else.
    Sequence& Insert(float atTime, const Tween& tween);
    /// Adds the tween at the start, pushing everything else back by its length.
    Sequence& Prepend(const Tween& tween);
    /// Adds a wait at the end.
    Sequence& AppendInterval(float interval);
    /// Adds a wait at the start, pushing everything else back.
    Sequence& PrependInterval(float interval);
    /// Adds a call at the end of the timeline (when the timeline reaches it).
    Sequence& AppendCallback(TweenCallback callback);
    /// Adds a call at atTime seconds. A callback fires whenever the playhead passes its time,
    /// so in a yoyo loop it fires going back too.
    Sequence& InsertCallback(float atTime, TweenCallback callback);
    /// Adds a call at time 0 without moving anything.
    Sequence& PrependCallback(TweenCallback callback);

    // The settings of Tween, returning the sequence for chaining.
    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetEase(Ease ease, float overshoot) { Tween::SetEase(ease, overshoot); return *this; }
    Sequence& SetEase(EaseFunction ease) { Tween::SetEase(std::move(ease)); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetLoops(int loops, LoopType loopType = LoopType::Restart) { Tween::SetLoops(loops, loopType); return *this; }
    Sequence& SetUpdate(bool independentUpdate) { Tween::SetUpdate(independentUpdate); return *this; }
    Sequence& SetLink(const Object& target) { Tween::SetLink(target); return *this; }
    Sequence& SetTarget(const Object& target) { Tween::SetTarget(target); return *this; }
    Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
    Sequence& OnStart(TweenCallback callback) { Tween::OnStart(std::move(callback)); return *this; }
    Sequence& OnUpdate(TweenCallback callback) { Tween::OnUpdate(std::move(callback)); return *this; }
    Sequence& OnStepComplete(TweenCallback callback) { Tween::OnStepComplete(std::move(callback)); return *this; }
    Sequence& OnComplete(TweenCallback callback) { Tween::OnComplete(std::move(callback)); return *this; }
    Sequence& OnKill(TweenCallback callback) { Tween::OnKill(std::move(callback)); return *this; }

private:
    /// The sequence when it may still be built; logs an error naming the call otherwise.
    std::shared_ptr<SequenceCore> Builder(const char* op) const;
};

}  // namespace engine
