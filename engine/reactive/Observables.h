#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/reactive/Observable.h"
#include "engine/reactive/ReactiveScheduler.h"

namespace engine {

namespace detail {

/// Samples getter once per frame pump and passes changes on; the first sample is taken at
/// subscription.
template <class V, class F>
class EveryValueChangedSink final : public Observer<int64_t> {
public:
    EveryValueChangedSink(std::shared_ptr<Observer<V>> down, StatePtr state, F getter)
        : down_(std::move(down)), state_(std::move(state)), getter_(std::move(getter)) {}
    void OnNext(const int64_t&) override { Sample(); }
    void OnCompleted() override {}
    void Sample() {
        if (!state_->Active()) return;
        V value = getter_();
        if (last_.has_value() && *last_ == value) return;
        last_ = value;
        if (state_->Active()) down_->OnNext(value);
    }

private:
    std::shared_ptr<Observer<V>> down_;
    StatePtr state_;
    F getter_;
    std::optional<V> last_;
};

}  // namespace detail

/// The sources of frame streams. All run on the main thread, driven by ReactiveScheduler.
class Observables {
public:
    /// Emits Time::frameCount once per frame pump (ReactiveScheduler::OnFrame), from the next
    /// pump on (the current one too when subscribed before it runs). Never completes.
    static Observable<int64_t> EveryUpdate();
    /// Emits the physics-step index (ReactiveScheduler::FixedStepIndex) once per physics step
    /// (ReactiveScheduler::OnFixedStep). Never completes.
    static Observable<int64_t> EveryFixedUpdate();
    /// Emits 0 once `seconds` of game time after subscription (in the frame pump whose clock
    /// reaches it), then completes. Negative or NaN seconds are logged and taken as 0.
    static Observable<int64_t> Timer(double seconds);
    /// getter() at subscription, then getter() sampled once per frame pump whenever it differs
    /// (==) from the last value passed on. Never completes.
    template <class F>
    static auto EveryValueChanged(F getter) -> Observable<std::decay_t<std::invoke_result_t<F&>>>;
    /// value at once, then completes.
    template <class T>
    static Observable<T> Return(T value);
};

template <class F>
auto Observables::EveryValueChanged(F getter) -> Observable<std::decay_t<std::invoke_result_t<F&>>> {
    using V = std::decay_t<std::invoke_result_t<F&>>;
    return Observable<V>(detail::MakeSource<V>(
        [getter = std::move(getter)](const std::shared_ptr<Observer<V>>& down, const detail::StatePtr& state) {
            auto sink = std::make_shared<detail::EveryValueChangedSink<V, F>>(down, state, getter);
            sink->Sample();
            if (!state->Active()) return;
            const uint64_t id = ReactiveScheduler::AddFrameObserver(sink);
            state->OnDispose([id] { ReactiveScheduler::RemoveFrameObserver(id); });
        }));
}

template <class T>
Observable<T> Observables::Return(T value) {
    return Observable<T>(detail::MakeSource<T>(
        [value = std::move(value)](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            down->OnNext(value);
            if (state->Active()) down->OnCompleted();
        }));
}

}  // namespace engine
