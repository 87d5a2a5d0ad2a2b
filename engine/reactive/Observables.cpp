/*
 * Builds the frame, physics-step and timer streams on top of ReactiveScheduler. Subscribing runs
 * the source's lambda, which registers a listener, or a TimerSink for timed ticks, and the pumps
 * then push values down. Frame and physics-step sources hang the removal of their listener on the
 * subscription's state, so disposing it unregisters them.
 */
#include "engine/reactive/Observables.h"

#include "engine/reactive/detail/TimeSinks.h"

namespace engine {

namespace {

// Emits once when the clock reaches its due time, then completes.
class TimerSink final : public detail::TimedNode {
public:
    TimerSink(std::shared_ptr<Observer<int64_t>> down, detail::StatePtr state, double due)
        : down_(std::move(down)), state_(std::move(state)), due_(due) {}
    void Tick(double now, int64_t) override {
        if (fired_ || !state_->Active() || !detail::Due(now, due_)) return;
        // Set before delivering, so a further or nested Tick cannot emit a second time.
        fired_ = true;
        down_->OnNext(0);
        // The callback run by OnNext may have disposed the subscription, and then no completion
        // may follow.
        if (state_->Active()) down_->OnCompleted();
    }

private:
    std::shared_ptr<Observer<int64_t>> down_;
    detail::StatePtr state_;
    double due_;
    bool fired_ = false;
};

// The frame sources are stateless; share one instance each.
const Observable<int64_t>& everyUpdate() {
    static const auto* o = new Observable<int64_t>(detail::MakeSource<int64_t>(
        [](const std::shared_ptr<Observer<int64_t>>& down, const detail::StatePtr& state) {
            const uint64_t id = ReactiveScheduler::AddFrameObserver(down);
            state->OnDispose([id] { ReactiveScheduler::RemoveFrameObserver(id); });
        }));
    return *o;
}

const Observable<int64_t>& everyFixedUpdate() {
    static const auto* o = new Observable<int64_t>(detail::MakeSource<int64_t>(
        [](const std::shared_ptr<Observer<int64_t>>& down, const detail::StatePtr& state) {
            const uint64_t id = ReactiveScheduler::AddFixedObserver(down);
            state->OnDispose([id] { ReactiveScheduler::RemoveFixedObserver(id); });
        }));
    return *o;
}

}  // namespace

Observable<int64_t> Observables::EveryUpdate() { return everyUpdate(); }

Observable<int64_t> Observables::EveryFixedUpdate() { return everyFixedUpdate(); }

Observable<int64_t> Observables::Timer(double seconds) {
    seconds = detail::CheckedSeconds(seconds, "Timer");
    return Observable<int64_t>(detail::MakeSource<int64_t>(
        [seconds](const std::shared_ptr<Observer<int64_t>>& down, const detail::StatePtr& state) {
            // The due time is fixed at subscription, not when Timer is called: with Now() at 10.5
            // and 2 seconds it is 12.5, and a later subscriber to the same stream waits its own 2
            // seconds.
            detail::RegisterTimed(std::make_shared<TimerSink>(down, state, ReactiveScheduler::Now() + seconds), state);
        }));
}

}  // namespace engine
