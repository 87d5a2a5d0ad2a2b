#pragma once
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

/// A timeline of nested tweens and callbacks, played as one tween. The sequence owns what is
/// put into it; its cycle is its whole timeline, so loops (restart, yoyo, incremental) repeat
/// the timeline. It can only be built before it first plays.
///
/// Children are always driven to their place on the timeline from the sequence's playhead, so
/// a frame that passes a child's end leaves that child exactly at its end value and hands the
/// rest of the frame to the children after it.
class SequenceCore final : public TweenCore {
public:
    SequenceCore();

    /// Building. Each returns false, logging why, when the request is refused (sequence already
    /// playing, empty or used tween, negative time); the sequence then stays as it was.
    bool Insert(double atTime, const std::shared_ptr<TweenCore>& tween, const char* op);
    bool Append(const std::shared_ptr<TweenCore>& tween);
    bool Join(const std::shared_ptr<TweenCore>& tween);
    bool Prepend(const std::shared_ptr<TweenCore>& tween);
    bool AppendInterval(float interval);
    bool PrependInterval(float interval);
    bool InsertCallback(double atTime, TweenCallback callback, const char* op);
    bool AppendCallback(TweenCallback callback);
    bool PrependCallback(TweenCallback callback);

    size_t ItemCount() const { return items_.size(); }

protected:
    void Startup() override;
    void PlaySpan(int64_t cycle, double from, double to, bool final, bool fire) override;
    void BeginCycle(int64_t cycle) override;
    void JumpBack(int64_t cycle, double pos, bool fire) override;
    void RenderStart() override;
    void KillChildren(bool fireCallbacks) override;

private:
    struct Item {
        double start = 0.0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        TweenCallback callback;
    };

    bool CanEdit(const char* op) const;
    bool CanNest(const std::shared_ptr<TweenCore>& tween, const char* op) const;
    void Adopt(TweenCore& tween);
    void ShiftAll(double by);
    /// Timeline position of the playhead (yoyo cycles run back, the sequence's ease applies).
    double Timeline(int64_t cycle, double pos) const;
    /// Moves every child from timeline time `from` to `to` and fires the callbacks passed.
    void PlayTimeline(double from, double to, bool includeFrom, bool fire, int64_t incBase);

    std::vector<Item> items_;
    double lastInsert_ = 0.0;  // where Join puts the next tween
    double lastTp_ = 0.0;      // timeline time the children were last moved to
    bool freshCycle_ = true;   // the next forward span also fires callbacks at its start time
};

}  // namespace engine
