/*
 * Synchronous stages that test, map, count or remember values inside OnNext and push the result
 * straight into the next observer. Each stage keeps the next one alive through a shared pointer
 * and checks the subscription state before it runs user code or delivers. Completion takes the
 * same path through StageSink; TakeSink overrides it because it can also complete by itself.
 * Counters and remembered values live in the sink and are not reset.
 */
#pragma once
// Stages of Observable that pass, drop or transform values one by one. Internal to
// engine/reactive; included by Observable.h.
#include <memory>
#include <optional>
#include <utility>

#include "engine/reactive/Observer.h"
#include "engine/reactive/Pair.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine::detail {

/// Common part of a stage: the next observer and the chain's state. Completion passes on.
template <class In, class Out>
class StageSink : public Observer<In> {
public:
    StageSink(std::shared_ptr<Observer<Out>> down, StatePtr state) : down_(std::move(down)), state_(std::move(state)) {}
    void OnCompleted() override {
        if (state_->Active()) down_->OnCompleted();
    }

protected:
    std::shared_ptr<Observer<Out>> down_;
    StatePtr state_;
};

template <class T, class Pred>
class WhereSink final : public StageSink<T, T> {
public:
    WhereSink(std::shared_ptr<Observer<T>> down, StatePtr state, Pred pred)
        : StageSink<T, T>(std::move(down), std::move(state)), pred_(std::move(pred)) {}
    void OnNext(const T& value) override {
        if (!this->state_->Active()) return;
        if (pred_(value)) this->down_->OnNext(value);
    }

private:
    Pred pred_;
};

template <class T, class U, class F>
class SelectSink final : public StageSink<T, U> {
public:
    SelectSink(std::shared_ptr<Observer<U>> down, StatePtr state, F fn)
        : StageSink<T, U>(std::move(down), std::move(state)), fn_(std::move(fn)) {}
    void OnNext(const T& value) override {
        if (!this->state_->Active()) return;
        const U mapped = fn_(value);
        // The mapping may have ended the subscription (user code).
        if (this->state_->Active()) this->down_->OnNext(mapped);
    }

private:
    F fn_;
};

template <class T>
class DistinctSink final : public StageSink<T, T> {
public:
    using StageSink<T, T>::StageSink;
    void OnNext(const T& value) override {
        if (!this->state_->Active()) return;
        // Only neighbours are compared: 1, 1, 2, 1 leaves as 1, 2, 1. The first value passes
        // because last_ is still empty.
        if (last_.has_value() && *last_ == value) return;
        // Stored before delivery, so a value pushed from inside the call below is compared with
        // this one.
        last_ = value;
        this->down_->OnNext(value);
    }

private:
    std::optional<T> last_;
};

template <class T>
class SkipSink final : public StageSink<T, T> {
public:
    SkipSink(std::shared_ptr<Observer<T>> down, StatePtr state, int count)
        : StageSink<T, T>(std::move(down), std::move(state)), remaining_(count) {}
    void OnNext(const T& value) override {
        if (!this->state_->Active()) return;
        // With a count of 2, the values 5, 6, 7 leave only 7; a count of zero or less drops
        // nothing.
        if (remaining_ > 0) {
            --remaining_;
            return;
        }
        this->down_->OnNext(value);
    }

private:
    int remaining_;
};

/// Passes the first count values, then completes (and so ends what lies upstream).
template <class T>
class TakeSink final : public StageSink<T, T> {
public:
    TakeSink(std::shared_ptr<Observer<T>> down, StatePtr state, int count)
        : StageSink<T, T>(std::move(down), std::move(state)), remaining_(count) {}
    void OnNext(const T& value) override {
        if (done_ || !this->state_->Active()) return;
        --remaining_;
        // Set before delivering, so a value or completion that arrives from inside the call below
        // is ignored. With a count of 2, the second value brings remaining_ to 0.
        if (remaining_ <= 0) done_ = true;
        this->down_->OnNext(value);
        // Downstream may have disposed the subscription while handling the value; then no
        // completion follows.
        if (done_ && this->state_->Active()) this->down_->OnCompleted();
    }
    void OnCompleted() override {
        if (done_) return;
        done_ = true;
        StageSink<T, T>::OnCompleted();
    }

private:
    int remaining_;
    bool done_ = false;
};

template <class T>
class PairwiseSink final : public StageSink<T, Pair<T>> {
public:
    using StageSink<T, Pair<T>>::StageSink;
    void OnNext(const T& value) override {
        if (!this->state_->Active()) return;
        // The first value is only stored: 1, 2, 3 gives (1, 2) and (2, 3), and a lone value gives
        // nothing.
        if (!previous_.has_value()) {
            previous_ = value;
            return;
        }
        const Pair<T> pair{*previous_, value};
        // The pair is already a copy, so a nested value can replace previous_ without changing
        // what is delivered.
        previous_ = value;
        this->down_->OnNext(pair);
    }

private:
    std::optional<T> previous_;
};

}  // namespace engine::detail
