#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/reactive/Observer.h"
#include "engine/reactive/Pair.h"
#include "engine/reactive/Subscription.h"
#include "engine/reactive/detail/Source.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine {

/// A push-based stream of values over frames: a recipe that starts working when subscribed.
/// Cheap to copy (one shared pointer); operators return new streams and leave this one as it
/// is. Each Subscribe builds its own chain of stages, so operator state (the last value of
/// DistinctUntilChanged, the gate of ThrottleFirst) belongs to one subscription.
///
/// Delivery rules that hold for every stream of this library:
/// - Nothing is delivered to a subscription after it was disposed, completed, or its owner
///   (AddTo) is gone, even in the middle of a delivery or with a delayed value still pending.
/// - A subscription can be disposed, and new ones made, from inside any callback.
/// - Streams never fail; completion is the only terminal event. Main thread only.
/// - Time-based operators count game time on ReactiveScheduler's clock (paused at time scale 0).
template <class T>
class Observable {
public:
    using ValueType = T;

    /// An empty stream: subscribing to it logs an error and delivers nothing.
    Observable() = default;
    explicit Observable(std::shared_ptr<const detail::Source<T>> source) : source_(std::move(source)) {}

    bool IsValid() const { return source_ != nullptr; }

    /// Values for which pred(value) is true.
    template <class Pred>
    Observable<T> Where(Pred pred) const;
    /// fn(value) for each value.
    template <class F>
    auto Select(F fn) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
    /// Drops a value equal (==) to the one passed before it; the first always passes.
    Observable<T> DistinctUntilChanged() const;
    /// Drops the first count values.
    Observable<T> Skip(int count) const;
    /// Passes the first count values, then completes; count <= 0 completes at once.
    Observable<T> Take(int count) const;
    /// The first value, then completes (a stream that completes without a value just completes).
    Observable<T> First() const;
    /// The first value for which pred is true, then completes.
    template <class Pred>
    Observable<T> First(Pred pred) const;
    /// From the second value on, each value paired with the one before it.
    Observable<Pair<T>> Pairwise() const;
    /// Drops values until other emits its first value (other is subscribed first, so an
    /// observable value as other opens the gate at once).
    template <class U>
    Observable<T> SkipUntil(const Observable<U>& other) const;
    /// Passes values until other emits its first value, then completes.
    template <class U>
    Observable<T> TakeUntil(const Observable<U>& other) const;
    /// Subscribes this stream again each time it completes, for as long as the subscription
    /// lives. A round that completes while it is being subscribed restarts at the next frame.
    Observable<T> Repeat() const;
    /// Passes a value, then drops values until `seconds` of game time have passed since it
    /// (a value exactly `seconds` later passes).
    Observable<T> ThrottleFirst(double seconds) const;
    /// Quiet period: holds each value back and emits the last one once `seconds` of game time
    /// pass without a newer value. On completion a held value is emitted at once.
    Observable<T> Throttle(double seconds) const;
    /// Emits each value `seconds` of game time after it arrived, in order, in the frame pump
    /// whose clock reaches that time. Completion is delayed the same way.
    Observable<T> Delay(double seconds) const;
    /// Emits each value `frames` frame pumps after the frame it arrived in; frames <= 0 passes
    /// values straight through.
    Observable<T> DelayFrame(int frames) const;

    /// Starts the stream. onNext takes (const T&) or nothing; onCompleted takes nothing.
    /// The returned Subscription ends it when destroyed: keep it, or hand it to an owner
    /// with AddTo.
    template <class OnNext>
    [[nodiscard]] Subscription Subscribe(OnNext&& onNext) const;
    template <class OnNext, class OnCompleted>
    [[nodiscard]] Subscription Subscribe(OnNext&& onNext, OnCompleted&& onCompleted) const;

    /// Connects a stage under an existing state (for operators and sources of this library).
    void SubscribeRaw(const std::shared_ptr<Observer<T>>& observer, const detail::StatePtr& state) const {
        if (!state->Active()) return;
        if (!source_) {
            Debug::LogError("[Reactive] Subscribe on an empty Observable; nothing will be delivered");
            return;
        }
        source_->Subscribe(observer, state);
    }

private:
    std::shared_ptr<const detail::Source<T>> source_;
};

}  // namespace engine

#include "engine/reactive/detail/CombineSinks.h"
#include "engine/reactive/detail/FilterSinks.h"
#include "engine/reactive/detail/LambdaSource.h"
#include "engine/reactive/detail/TerminalSink.h"
#include "engine/reactive/detail/TimeSinks.h"

namespace engine {

namespace detail {

template <class T, class F>
std::function<void(const T&)> ToOnNext(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_same_v<Fn, std::nullptr_t>) {
        return {};
    } else if constexpr (std::is_invocable_v<Fn&, const T&>) {
        return std::function<void(const T&)>(std::forward<F>(f));
    } else {
        static_assert(std::is_invocable_v<Fn&>, "onNext must take (const T&) or nothing");
        return [fn = Fn(std::forward<F>(f))](const T&) mutable { fn(); };
    }
}

template <class F>
std::function<void()> ToOnCompleted(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_same_v<Fn, std::nullptr_t>) {
        return {};
    } else {
        static_assert(std::is_invocable_v<Fn&>, "onCompleted must take nothing");
        return std::function<void()>(std::forward<F>(f));
    }
}

}  // namespace detail

template <class T>
template <class Pred>
Observable<T> Observable<T>::Where(Pred pred) const {
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, pred = std::move(pred)](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            up.SubscribeRaw(std::make_shared<detail::WhereSink<T, Pred>>(down, state, pred), state);
        }));
}

template <class T>
template <class F>
auto Observable<T>::Select(F fn) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return Observable<U>(detail::MakeSource<U>(
        [up = *this, fn = std::move(fn)](const std::shared_ptr<Observer<U>>& down, const detail::StatePtr& state) {
            up.SubscribeRaw(std::make_shared<detail::SelectSink<T, U, F>>(down, state, fn), state);
        }));
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    return Observable<T>(
        detail::MakeSource<T>([up = *this](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            up.SubscribeRaw(std::make_shared<detail::DistinctSink<T>>(down, state), state);
        }));
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    if (count <= 0) return *this;
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, count](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            up.SubscribeRaw(std::make_shared<detail::SkipSink<T>>(down, state, count), state);
        }));
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, count](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            if (count <= 0) {
                down->OnCompleted();
                return;
            }
            up.SubscribeRaw(std::make_shared<detail::TakeSink<T>>(down, state, count), state);
        }));
}

template <class T>
Observable<T> Observable<T>::First() const {
    return Take(1);
}

template <class T>
template <class Pred>
Observable<T> Observable<T>::First(Pred pred) const {
    return Where(std::move(pred)).Take(1);
}

template <class T>
Observable<Pair<T>> Observable<T>::Pairwise() const {
    return Observable<Pair<T>>(detail::MakeSource<Pair<T>>(
        [up = *this](const std::shared_ptr<Observer<Pair<T>>>& down, const detail::StatePtr& state) {
            up.SubscribeRaw(std::make_shared<detail::PairwiseSink<T>>(down, state), state);
        }));
}

template <class T>
template <class U>
Observable<T> Observable<T>::SkipUntil(const Observable<U>& other) const {
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, other](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            auto sink = std::make_shared<detail::SkipUntilSink<T>>(down, state);
            auto gate = state->CreateChild();
            other.SubscribeRaw(std::make_shared<detail::TriggerObserver<U>>(sink, gate), gate);
            up.SubscribeRaw(sink, state);
        }));
}

template <class T>
template <class U>
Observable<T> Observable<T>::TakeUntil(const Observable<U>& other) const {
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, other](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            auto sink = std::make_shared<detail::TakeUntilSink<T>>(down, state);
            auto stop = state->CreateChild();
            other.SubscribeRaw(std::make_shared<detail::TriggerObserver<U>>(sink, stop), stop);
            up.SubscribeRaw(sink, state);
        }));
}

template <class T>
Observable<T> Observable<T>::Repeat() const {
    return Observable<T>(
        detail::MakeSource<T>([up = *this](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            std::make_shared<detail::RepeatSink<T>>(up, down, state)->Start();
        }));
}

template <class T>
Observable<T> Observable<T>::ThrottleFirst(double seconds) const {
    seconds = detail::CheckedSeconds(seconds, "ThrottleFirst");
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, seconds](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            up.SubscribeRaw(std::make_shared<detail::ThrottleFirstSink<T>>(down, state, seconds), state);
        }));
}

template <class T>
Observable<T> Observable<T>::Throttle(double seconds) const {
    seconds = detail::CheckedSeconds(seconds, "Throttle");
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, seconds](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            auto sink = std::make_shared<detail::ThrottleSink<T>>(down, state, seconds);
            detail::RegisterTimed(sink, state);
            up.SubscribeRaw(sink, state);
        }));
}

template <class T>
Observable<T> Observable<T>::Delay(double seconds) const {
    seconds = detail::CheckedSeconds(seconds, "Delay");
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, seconds](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            auto sink = std::make_shared<detail::DelaySink<T>>(down, state, seconds);
            detail::RegisterTimed(sink, state);
            up.SubscribeRaw(sink, state);
        }));
}

template <class T>
Observable<T> Observable<T>::DelayFrame(int frames) const {
    if (frames < 0) {
        Debug::LogError("[Reactive] DelayFrame: the frame count must be 0 or more, got " + std::to_string(frames) +
                        "; using 0");
    }
    if (frames <= 0) return *this;
    return Observable<T>(detail::MakeSource<T>(
        [up = *this, frames](const std::shared_ptr<Observer<T>>& down, const detail::StatePtr& state) {
            auto sink = std::make_shared<detail::DelayFrameSink<T>>(down, state, frames);
            detail::RegisterTimed(sink, state);
            up.SubscribeRaw(sink, state);
        }));
}

template <class T>
template <class OnNext>
Subscription Observable<T>::Subscribe(OnNext&& onNext) const {
    return Subscribe(std::forward<OnNext>(onNext), nullptr);
}

template <class T>
template <class OnNext, class OnCompleted>
Subscription Observable<T>::Subscribe(OnNext&& onNext, OnCompleted&& onCompleted) const {
    auto state = std::make_shared<detail::SubscriptionState>();
    auto sink = std::make_shared<detail::TerminalSink<T>>(detail::ToOnNext<T>(std::forward<OnNext>(onNext)),
                                                          detail::ToOnCompleted(std::forward<OnCompleted>(onCompleted)),
                                                          state);
    SubscribeRaw(sink, state);
    return Subscription(std::move(state));
}

}  // namespace engine
