/*
 * Lays tweens, waits and callbacks out on one timeline and plays it as a single tween. The
 * building methods check first, then add to items_, keeping duration_ as the timeline's length and
 * lastInsert_ as the time Join uses. Startup sorts the items once, so building has to be over by
 * then. From there PlaySpan, BeginCycle, JumpBack and RenderStart move the playhead lastTp_
 * through PlayTimeline, which positions the children and fires the callbacks.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/tween/Easing.h"

namespace engine {

namespace {
void Refuse(const char* op, const char* why) { Debug::LogError(std::string("[Sequence.") + op + "] " + why); }
}  // namespace

SequenceCore::SequenceCore() { ease_ = Ease::Linear; }

bool SequenceCore::CanEdit(const char* op) const {
    if (killed_) {
        Refuse(op, "the sequence is already killed");
        return false;
    }
    if (updatedOnce_ || started_) {
        Refuse(op, "a sequence cannot change once it has started playing");
        return false;
    }
    // The outer sequence took this one's length when it was inserted, so a later edit would leave
    // the outer duration wrong.
    if (parent_) {
        Refuse(op, "a sequence cannot change once it sits inside another sequence");
        return false;
    }
    return true;
}

// Runs before anything is changed, so a refused tween keeps its delay and loops. Since CanEdit
// turns down a sequence that has a parent, two sequences cannot end up containing each other.
bool SequenceCore::CanNest(const std::shared_ptr<TweenCore>& tween, const char* op) const {
    if (!CanEdit(op)) return false;
    if (!tween) {
        Refuse(op, "the tween is empty");
        return false;
    }
    if (tween.get() == this) {
        Refuse(op, "a sequence cannot contain itself");
        return false;
    }
    if (tween->killed_) {
        Refuse(op, "the tween is already killed");
        return false;
    }
    if (tween->parent_) {
        Refuse(op, "the tween already sits in a sequence");
        return false;
    }
    if (tween->updatedOnce_ || tween->started_) {
        Refuse(op, "the tween has already started playing on its own");
        return false;
    }
    return true;
}

// Callers run this before they read FullDuration, so that the length they add is that of a child
// with a finite number of loops.
void SequenceCore::Adopt(TweenCore& tween) {
    if (tween.loops_ < 0) {
        Debug::LogError("[Sequence] endless loops are not possible inside a sequence; the tween plays once");
        tween.loops_ = 1;
    }
    if (tween.loops_ == 0) tween.loops_ = 1;
    tween.delayDone_ = true;
    tween.parent_ = this;
}

void SequenceCore::ShiftAll(double by) {
    for (Item& it : items_) it.start += by;
}

bool SequenceCore::Insert(double atTime, const std::shared_ptr<TweenCore>& tween, const char* op) {
    if (!CanNest(tween, op)) return false;
    // Written as a negation so that NaN is caught too. The insertion still goes ahead, at 0.
    if (!(atTime >= 0.0) || !std::isfinite(atTime)) {
        Refuse(op, "the time must be 0 or more; inserting at 0");
        atTime = 0.0;
    }
    // A nested tween's delay becomes its place on the timeline.
    const double start = atTime + std::max(0.0f, tween->delay_);
    tween->delay_ = 0.0f;
    Adopt(*tween);
    items_.push_back({start, tween, {}});
    // At time 2 with a delay of 0.5 and a length of 1, the tween starts at 2.5 and the timeline is
    // at least 3.5 long.
    duration_ = std::max(duration_, start + tween->FullDuration());
    // Keeps the time without the delay: in that example a tween joined next is placed from 2, not
    // from 2.5.
    lastInsert_ = atTime;
    return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) { return Insert(duration_, tween, "Append"); }

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) { return Insert(lastInsert_, tween, "Join"); }

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    if (!CanNest(tween, "Prepend")) return false;
    const double delay = std::max(0.0f, tween->delay_);
    tween->delay_ = 0.0f;
    Adopt(*tween);
    const double length = delay + tween->FullDuration();
    // The others move back by delay and length together: with 0.5 and 1, an item at 0 goes to 1.5
    // and the new tween starts at 0.5.
    ShiftAll(length);
    duration_ += length;
    items_.insert(items_.begin(), Item{delay, tween, {}});
    lastInsert_ = 0.0;
    return true;
}

bool SequenceCore::AppendInterval(float interval) {
    if (!CanEdit("AppendInterval")) return false;
    if (!(interval >= 0.0f) || !std::isfinite(interval)) {
        Refuse("AppendInterval", "the interval must be 0 or more seconds");
        return false;
    }
    // Join after a wait therefore starts together with the wait, not after it.
    lastInsert_ = duration_;
    duration_ += interval;
    return true;
}

bool SequenceCore::PrependInterval(float interval) {
    if (!CanEdit("PrependInterval")) return false;
    if (!(interval >= 0.0f) || !std::isfinite(interval)) {
        Refuse("PrependInterval", "the interval must be 0 or more seconds");
        return false;
    }
    ShiftAll(interval);
    duration_ += interval;
    lastInsert_ = 0.0;
    return true;
}

bool SequenceCore::InsertCallback(double atTime, TweenCallback callback, const char* op) {
    if (!CanEdit(op)) return false;
    if (!callback) {
        Refuse(op, "the callback is empty");
        return false;
    }
    if (!(atTime >= 0.0) || !std::isfinite(atTime)) {
        Refuse(op, "the time must be 0 or more; inserting at 0");
        atTime = 0.0;
    }
    items_.push_back({atTime, nullptr, std::move(callback)});
    // A callback has no length, but one placed past the end extends the timeline so that the
    // playhead reaches it.
    duration_ = std::max(duration_, atTime);
    lastInsert_ = atTime;
    return true;
}

bool SequenceCore::AppendCallback(TweenCallback callback) {
    return InsertCallback(duration_, std::move(callback), "AppendCallback");
}

bool SequenceCore::PrependCallback(TweenCallback callback) {
    if (!CanEdit("PrependCallback")) return false;
    if (!callback) {
        Refuse("PrependCallback", "the callback is empty");
        return false;
    }
    // Placed in front, it fires before the items already at time 0; of two prepended callbacks,
    // the later one fires first.
    items_.insert(items_.begin(), Item{0.0, nullptr, std::move(callback)});
    lastInsert_ = 0.0;
    return true;
}

void SequenceCore::Startup() {
    // Stable: items at the same time keep the order they were added in.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
    lastTp_ = 0.0;
    // Lets callbacks at time 0 fire on the first span, which otherwise leaves out its starting
    // point.
    freshCycle_ = true;
}

// Turns a position within a cycle into a playhead time. With a duration of 4, position 1 of an odd
// yoyo cycle is time 3; the ease is applied after this mirroring, so the way back retraces the
// same curve.
double SequenceCore::Timeline(int64_t cycle, double pos) const {
    const double raw = (loopType_ == LoopType::Yoyo && (cycle & 1)) ? duration_ - pos : pos;
    // The test for an empty timeline also keeps the division below from dividing by zero.
    if ((ease_ == Ease::Linear && !customEase_) || duration_ <= 0.0) return raw;
    const float t = static_cast<float>(raw / duration_);
    const float e = customEase_ ? customEase_(t) : Easing::Evaluate(ease_, t, overshoot_);
    // An ease that overshoots puts the playhead outside the timeline for a while; PlayTimeline
    // limits each child to its own length.
    return duration_ * e;
}

// Plays from lastTp_, where the playhead really stands after easing, rather than from the position
// passed in. freshCycle_ is used up by the first span of a cycle.
void SequenceCore::PlaySpan(int64_t cycle, double /*from*/, double to, bool /*final*/, bool fire) {
    const bool include = freshCycle_;
    freshCycle_ = false;
    PlayTimeline(lastTp_, Timeline(cycle, to), include, fire, IncrementalBase(cycle));
}

void SequenceCore::BeginCycle(int64_t cycle) {
    // Yoyo turns at the end and plays back from there; the other loop types jump back to the
    // start first (incremental ones with the next offset, so nothing visibly jumps).
    if (loopType_ == LoopType::Yoyo) return;
    // The rewind is silent, so callbacks do not fire on the jump back; setting freshCycle_ then
    // lets those at time 0 fire in the new cycle.
    PlayTimeline(lastTp_, 0.0, false, false, IncrementalBase(cycle));
    freshCycle_ = true;
}

void SequenceCore::JumpBack(int64_t cycle, double pos, bool fire) {
    if (cycle == cycle_) {
        PlayTimeline(lastTp_, Timeline(cycle, pos), false, fire, IncrementalBase(cycle));
        return;
    }
    // Back across cycles: replay silently from the very start to the target.
    PlayTimeline(lastTp_, 0.0, false, false, IncrementalBase(0));
    // The cycle and position must agree with the rewound playhead before MoveTo plays forward from
    // them.
    cycle_ = 0;
    pos_ = 0.0;
    freshCycle_ = true;
    MoveTo(cycle, pos, false);
}

void SequenceCore::RenderStart() {
    PlayTimeline(lastTp_, 0.0, false, false, IncrementalBase(0));
    freshCycle_ = true;
}

// Moves the playhead and brings each child to its matching local time. A span leaves out its start
// and includes its end, so with spans 0 to 1 and 1 to 2 a callback at 1 fires once, in the first.
// `includeFrom` adds the start for a fresh cycle. An early return leaves lastTp_ where it was.
void SequenceCore::PlayTimeline(double from, double to, bool includeFrom, bool fire, int64_t incBase) {
    if (to >= from) {
        for (size_t i = 0; i < items_.size(); ++i) {
            Item& it = items_[i];
            if (!it.tween) {
                const bool passed = (from < it.start && it.start <= to) || (includeFrom && it.start == from);
                if (fire && passed && !Fire(it.callback)) return;
                continue;
            }
            TweenCore& t = *it.tween;
            if (t.killed_ || to < it.start) continue;
            if (t.IsLinkDead()) {
                t.KillSilently();
                continue;
            }
            const double full = t.FullDuration();
            // A child at 2 with length 1 gets 0.4 when the playhead is at 2.4, and exactly its
            // full length once the playhead is at 3 or later.
            const double local = (to >= it.start + full) ? full : to - it.start;
            // Skips a child that already stands at this time. The other two tests still let
            // through one that has not started, even if its length is zero, and one whose
            // incremental offset has changed.
            if (!t.started_ || local != t.localTime_ || incBase != t.incBase_) {
                t.GotoLocal(local, incBase, fire);
                // The sequence may have been killed while the child played, so go no further.
                if (killed_) return;
            }
        }
    } else {
        // Backwards: the latest items first, so that the earliest child's start value is the
        // one left when several animate the same value.
        for (size_t i = items_.size(); i-- > 0;) {
            Item& it = items_[i];
            if (!it.tween) {
                // The mirror image of the forward test: a callback at the point where a yoyo turns
                // fired on arrival and does not fire again on leaving.
                const bool passed = to <= it.start && it.start < from;
                if (fire && passed && !Fire(it.callback)) return;
                continue;
            }
            TweenCore& t = *it.tween;
            // A child that has not started has nothing to take back.
            if (t.killed_ || !t.started_) continue;
            if (t.IsLinkDead()) {
                t.KillSilently();
                continue;
            }
            const double full = t.FullDuration();
            // Going back to or before its start returns the child to 0, while one that still lies
            // wholly behind the playhead stays at its full length.
            const double local = to <= it.start ? 0.0 : std::min(to - it.start, full);
            if (local != t.localTime_ || incBase != t.incBase_) {
                t.GotoLocal(local, incBase, fire);
                if (killed_) return;
            }
        }
    }
    lastTp_ = to;
}

void SequenceCore::KillChildren(bool fireCallbacks) {
    for (Item& it : items_) {
        if (!it.tween || it.tween->killed_) continue;
        TweenCore& t = *it.tween;
        // Marked before any callback runs, so code called from onKill_ already finds it killed.
        // Nested children are handled first, so their callbacks come before their parent's, and a
        // dead link silences the whole branch.
        t.killed_ = true;
        const bool fire = fireCallbacks && !t.IsLinkDead();
        t.KillChildren(fire);
        if (fire) t.Fire(t.onKill_);
    }
}

}  // namespace engine
