/*
 * Keeps the listener lists, clock and pump counters in one process-wide state and drives them from
 * two pumps. OnFrame advances the clock, sweeps dead owners, then walks the frame listeners and
 * after them the timed nodes; OnFixedStep walks the physics-step listeners and leaves the clock
 * alone. The inFrame and inFixed flags turn away nested pumps of the same kind and a Reset during
 * either pump.
 */
#include "engine/reactive/ReactiveScheduler.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/reactive/Reactive.h"
#include "engine/reactive/detail/ObserverList.h"

namespace engine {

namespace {

struct SchedulerState {
    detail::ObserverList<Observer<int64_t>> frame;
    detail::ObserverList<Observer<int64_t>> fixed;
    detail::ObserverList<detail::TimedNode> timed;
    double now = 0.0;
    double timeAtLastPump = 0.0;
    int64_t frameIndex = 0;
    int64_t fixedIndex = 0;
    bool inFrame = false;
    bool inFixed = false;
};

// Never destroyed: subscriptions held in other statics may unregister during exit.
SchedulerState& S() {
    static auto* s = new SchedulerState();
    return *s;
}

}  // namespace

void ReactiveScheduler::OnFrame() {
    SchedulerState& s = S();
    if (s.inFrame) {
        Debug::LogError("[Reactive] ReactiveScheduler.OnFrame called inside OnFrame; ignored");
        return;
    }
    s.inFrame = true;
    ++s.frameIndex;
    const double dt = Time::deltaTime;
    if (dt > 0.0) s.now += dt;  // also rejects NaN
    // Moved before the deliveries, so Now() called from a callback in this pump does not add the
    // frame's time to s.now a second time.
    s.timeAtLastPump = Time::time;

    Reactive::Sweep();

    // Listeners get the engine's frame count, while the timed nodes below get the scheduler's own
    // pump index, which Reset zeroes, so the two can differ.
    const int64_t frameCount = Time::frameCount;
    s.frame.WalkAll([frameCount](Observer<int64_t>& o) { o.OnNext(frameCount); });

    const double now = s.now;
    const int64_t frame = s.frameIndex;
    s.timed.WalkAll([now, frame](detail::TimedNode& n) { n.Tick(now, frame); });
    s.inFrame = false;
}

void ReactiveScheduler::OnFixedStep() {
    SchedulerState& s = S();
    if (s.inFixed) {
        Debug::LogError("[Reactive] ReactiveScheduler.OnFixedStep called inside OnFixedStep; ignored");
        return;
    }
    s.inFixed = true;
    const int64_t step = ++s.fixedIndex;
    s.fixed.WalkAll([step](Observer<int64_t>& o) { o.OnNext(step); });
    s.inFixed = false;
}

double ReactiveScheduler::Now() {
    const SchedulerState& s = S();
    // With the clock at 5.0 after a pump at Time::time 12.0, a call at 12.02 returns 5.02. If
    // Time::time has gone back, the difference is negative and s.now is returned unchanged.
    const double since = Time::time - s.timeAtLastPump;
    return since > 0.0 ? s.now + since : s.now;
}

int64_t ReactiveScheduler::FrameIndex() { return S().frameIndex; }
// After 7 pumps this gives 8 between pumps and still 8 inside the eighth, where frameIndex is
// already raised.
int64_t ReactiveScheduler::CurrentFrame() { return S().inFrame ? S().frameIndex : S().frameIndex + 1; }
int64_t ReactiveScheduler::FixedStepIndex() { return S().fixedIndex; }
bool ReactiveScheduler::InFramePump() { return S().inFrame; }

void ReactiveScheduler::Reset() {
    SchedulerState& s = S();
    if (s.inFrame || s.inFixed) {
        Debug::LogError("[Reactive] ReactiveScheduler.Reset inside a pump is ignored");
        return;
    }
    s.frame.Clear();
    s.fixed.Clear();
    s.timed.Clear();
    s.now = 0.0;
    // Rebasing on the present time makes Now() restart at 0; a zero here would add the whole of
    // Time::time to it.
    s.timeAtLastPump = Time::time;
    s.frameIndex = 0;
    s.fixedIndex = 0;
}

uint64_t ReactiveScheduler::AddFrameObserver(std::shared_ptr<Observer<int64_t>> observer) {
    return S().frame.Add(std::move(observer));
}
void ReactiveScheduler::RemoveFrameObserver(uint64_t id) { S().frame.Remove(id); }
uint64_t ReactiveScheduler::AddFixedObserver(std::shared_ptr<Observer<int64_t>> observer) {
    return S().fixed.Add(std::move(observer));
}
void ReactiveScheduler::RemoveFixedObserver(uint64_t id) { S().fixed.Remove(id); }
uint64_t ReactiveScheduler::AddTimedNode(std::shared_ptr<detail::TimedNode> node) {
    return S().timed.Add(std::move(node));
}
void ReactiveScheduler::RemoveTimedNode(uint64_t id) { S().timed.Remove(id); }
size_t ReactiveScheduler::FrameObserverCount() { return S().frame.Count(); }
size_t ReactiveScheduler::FixedObserverCount() { return S().fixed.Count(); }
size_t ReactiveScheduler::TimedNodeCount() { return S().timed.Count(); }

}  // namespace engine
