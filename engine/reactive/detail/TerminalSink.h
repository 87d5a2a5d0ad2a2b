#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "engine/reactive/Observer.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine::detail {

/// The end of a chain: calls the subscriber's functions while the subscription is active.
/// Completion ends the subscription first, then calls onCompleted once.
template <class T>
class TerminalSink final : public Observer<T> {
public:
    TerminalSink(std::function<void(const T&)> onNext, std::function<void()> onCompleted, StatePtr state)
        : onNext_(std::move(onNext)), onCompleted_(std::move(onCompleted)), state_(std::move(state)) {}

    void OnNext(const T& value) override {
        if (!state_->Active()) return;
        if (onNext_) onNext_(value);
    }

    void OnCompleted() override {
        if (!state_->Active()) return;
        // Disposing may free this sink; touch only locals afterwards.
        auto done = std::move(onCompleted_);
        auto state = state_;
        state->Dispose();
        if (done) done();
    }

private:
    std::function<void(const T&)> onNext_;
    std::function<void()> onCompleted_;
    StatePtr state_;
};

}  // namespace engine::detail
