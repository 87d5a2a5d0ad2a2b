#pragma once
// Stages of Observable that involve a second stream or a new subscription of the first:
// SkipUntil, TakeUntil, Repeat. Internal to engine/reactive; included by Observable.h.
#include <memory>
#include <utility>

#include "engine/reactive/Observer.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine {
template <class T>
class Observable;
}

namespace engine::detail {

/// Something a second stream's first value switches (the gate of SkipUntil, the end of TakeUntil).
class Triggerable {
public:
    virtual ~Triggerable() = default;
    virtual void Trigger() = 0;
};

/// Listens to the second stream under its own child state and fires the target once.
template <class U>
class TriggerObserver final : public Observer<U> {
public:
    TriggerObserver(std::weak_ptr<Triggerable> target, StatePtr state) : target_(std::move(target)), state_(std::move(state)) {}
    void OnNext(const U&) override {
        if (!state_->Active()) return;
        auto target = target_.lock();
        state_->Dispose();  // one value is all it takes; stop listening
        if (target) target->Trigger();
    }
    void OnCompleted() override {}

private:
    std::weak_ptr<Triggerable> target_;
    StatePtr state_;
};

template <class T>
class SkipUntilSink final : public Observer<T>, public Triggerable {
public:
    SkipUntilSink(std::shared_ptr<Observer<T>> down, StatePtr state) : down_(std::move(down)), state_(std::move(state)) {}
    void OnNext(const T& value) override {
        if (open_ && state_->Active()) down_->OnNext(value);
    }
    void OnCompleted() override {
        if (state_->Active()) down_->OnCompleted();
    }
    void Trigger() override { open_ = true; }

private:
    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    bool open_ = false;
};

template <class T>
class TakeUntilSink final : public Observer<T>, public Triggerable {
public:
    TakeUntilSink(std::shared_ptr<Observer<T>> down, StatePtr state) : down_(std::move(down)), state_(std::move(state)) {}
    void OnNext(const T& value) override {
        if (!done_ && state_->Active()) down_->OnNext(value);
    }
    void OnCompleted() override { Trigger(); }
    void Trigger() override {
        if (done_) return;
        done_ = true;
        if (state_->Active()) down_->OnCompleted();
    }

private:
    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    bool done_ = false;
};

/// Subscribes the upstream again each time it completes, each time under a fresh child state
/// (so the finished round's registrations go away). An upstream that completes while it is
/// being subscribed is tried again at the next frame pump instead of at once, so a stream that
/// always completes immediately cannot spin.
template <class T>
class RepeatSink final : public Observer<T>, public std::enable_shared_from_this<RepeatSink<T>> {
public:
    RepeatSink(Observable<T> upstream, std::shared_ptr<Observer<T>> down, StatePtr state)
        : upstream_(std::move(upstream)), down_(std::move(down)), state_(std::move(state)) {}

    void Start() {
        if (!state_->Active()) return;
        round_ = state_->CreateChild();
        subscribing_ = true;
        completedWhileSubscribing_ = false;
        upstream_.SubscribeRaw(this->shared_from_this(), round_);
        subscribing_ = false;
        if (completedWhileSubscribing_) WaitForNextFrame();
    }

    void OnNext(const T& value) override {
        if (state_->Active()) down_->OnNext(value);
    }

    void OnCompleted() override {
        if (!state_->Active()) return;
        auto self = this->shared_from_this();  // the finished round held us
        round_->Dispose();
        if (subscribing_) {
            completedWhileSubscribing_ = true;
            return;
        }
        Start();
    }

private:
    class NextFrame final : public Observer<int64_t> {
    public:
        NextFrame(std::shared_ptr<RepeatSink> sink, StatePtr wait) : sink_(std::move(sink)), wait_(std::move(wait)) {}
        void OnNext(const int64_t&) override {
            if (!wait_->Active()) return;
            auto sink = sink_;
            wait_->Dispose();
            sink->Start();
        }
        void OnCompleted() override {}

    private:
        std::shared_ptr<RepeatSink> sink_;
        StatePtr wait_;
    };

    void WaitForNextFrame() {
        auto wait = state_->CreateChild();
        const uint64_t id = ReactiveScheduler::AddFrameObserver(std::make_shared<NextFrame>(this->shared_from_this(), wait));
        wait->OnDispose([id] { ReactiveScheduler::RemoveFrameObserver(id); });
    }

    Observable<T> upstream_;
    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    StatePtr round_;
    bool subscribing_ = false;
    bool completedWhileSubscribing_ = false;
};

}  // namespace engine::detail
