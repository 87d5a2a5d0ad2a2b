#pragma once
// Stages of Observable that depend on game time or frames. Internal to engine/reactive;
// included by Observable.h. They read ReactiveScheduler::Now() when a value arrives and are
// ticked by ReactiveScheduler::OnFrame() (see there for the clock).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/reactive/Observer.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/reactive/detail/SubscriptionState.h"
#include "engine/reactive/detail/TimedNode.h"

namespace engine::detail {

/// A wait length as given by game code: negative or NaN is a mistake, logged, and taken as 0.
inline double CheckedSeconds(double seconds, const char* op) {
    if (std::isnan(seconds) || seconds < 0.0) {
        Debug::LogError(std::string("[Reactive] ") + op + ": the wait must be 0 or more seconds, got " +
                        std::to_string(seconds) + "; using 0");
        return 0.0;
    }
    return seconds;
}

/// Registers node with the frame pump for as long as state lives.
inline void RegisterTimed(const std::shared_ptr<TimedNode>& node, const StatePtr& state) {
    const uint64_t id = ReactiveScheduler::AddTimedNode(node);
    state->OnDispose([id] { ReactiveScheduler::RemoveTimedNode(id); });
}

inline bool Due(double now, double due) { return now + ReactiveScheduler::kTimeEpsilon >= due; }

/// A first-in first-out buffer that reuses its storage (no allocation in steady state).
template <class Item>
class ReuseQueue {
public:
    bool Empty() const { return head_ == items_.size(); }
    Item& Front() { return items_[head_]; }
    void Push(Item item) { items_.push_back(std::move(item)); }
    Item Pop() {
        Item item = std::move(items_[head_]);
        ++head_;
        if (head_ == items_.size()) {
            items_.clear();
            head_ = 0;
        }
        return item;
    }
    /// Moves the live items to the front once the consumed part dominates.
    void Compact() {
        if (head_ >= 32 && head_ * 2 >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }

private:
    std::vector<Item> items_;
    size_t head_ = 0;
};

/// Lets a value through, then none until `seconds` of game time have passed since it.
template <class T>
class ThrottleFirstSink final : public Observer<T> {
public:
    ThrottleFirstSink(std::shared_ptr<Observer<T>> down, StatePtr state, double seconds)
        : down_(std::move(down)), state_(std::move(state)), seconds_(seconds) {}
    void OnNext(const T& value) override {
        if (!state_->Active()) return;
        const double now = ReactiveScheduler::Now();
        if (passedOne_ && !Due(now, gateEnd_)) return;
        passedOne_ = true;
        gateEnd_ = now + seconds_;
        down_->OnNext(value);
    }
    void OnCompleted() override {
        if (state_->Active()) down_->OnCompleted();
    }

private:
    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    double seconds_;
    double gateEnd_ = 0.0;
    bool passedOne_ = false;
};

/// Holds each value back until `seconds` pass with no newer one, then emits the last.
/// Completion emits a value still held back at once, then completes.
template <class T>
class ThrottleSink final : public Observer<T>, public TimedNode {
public:
    ThrottleSink(std::shared_ptr<Observer<T>> down, StatePtr state, double seconds)
        : down_(std::move(down)), state_(std::move(state)), seconds_(seconds) {}
    void OnNext(const T& value) override {
        if (!state_->Active()) return;
        latest_ = value;
        due_ = ReactiveScheduler::Now() + seconds_;
    }
    void OnCompleted() override {
        if (!state_->Active()) return;
        if (latest_.has_value()) EmitHeld();
        if (state_->Active()) down_->OnCompleted();
    }
    void Tick(double now, int64_t) override {
        if (!latest_.has_value() || !state_->Active() || !Due(now, due_)) return;
        EmitHeld();
    }

private:
    void EmitHeld() {
        T value = std::move(*latest_);
        latest_.reset();
        down_->OnNext(value);
    }

    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    double seconds_;
    double due_ = 0.0;
    std::optional<T> latest_;
};

/// Emits every value `seconds` of game time after it arrived, in arrival order; completion
/// follows the last value after the same wait.
template <class T>
class DelaySink final : public Observer<T>, public TimedNode {
public:
    DelaySink(std::shared_ptr<Observer<T>> down, StatePtr state, double seconds)
        : down_(std::move(down)), state_(std::move(state)), seconds_(seconds) {}
    void OnNext(const T& value) override {
        if (!state_->Active() || completing_) return;
        queue_.Push(Item{NextDue(), value});
    }
    void OnCompleted() override {
        if (!state_->Active() || completing_) return;
        completing_ = true;
        completeDue_ = NextDue();
    }
    void Tick(double now, int64_t) override {
        while (!queue_.Empty() && Due(now, queue_.Front().due)) {
            if (!state_->Active()) return;
            T value = queue_.Pop().value;
            down_->OnNext(value);
        }
        queue_.Compact();
        if (completing_ && queue_.Empty() && Due(now, completeDue_) && state_->Active()) {
            completing_ = false;
            down_->OnCompleted();
        }
    }

private:
    struct Item {
        double due;
        T value;
    };
    // Never earlier than the previous due time, so values leave in arrival order even when a
    // physics-step stamp lies a little before the frame's.
    double NextDue() {
        lastDue_ = std::max(ReactiveScheduler::Now() + seconds_, lastDue_);
        return lastDue_;
    }

    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    double seconds_;
    double lastDue_ = -std::numeric_limits<double>::infinity();
    double completeDue_ = 0.0;
    bool completing_ = false;
    ReuseQueue<Item> queue_;
};

/// Emits every value in the frame pump `frames` pumps after the frame it arrived in
/// (ReactiveScheduler::CurrentFrame), in the pump's timed stage.
template <class T>
class DelayFrameSink final : public Observer<T>, public TimedNode {
public:
    DelayFrameSink(std::shared_ptr<Observer<T>> down, StatePtr state, int frames)
        : down_(std::move(down)), state_(std::move(state)), frames_(frames) {}
    void OnNext(const T& value) override {
        if (!state_->Active() || completing_) return;
        queue_.Push(Item{ReactiveScheduler::CurrentFrame() + frames_, value});
    }
    void OnCompleted() override {
        if (!state_->Active() || completing_) return;
        completing_ = true;
        completeFrame_ = ReactiveScheduler::CurrentFrame() + frames_;
    }
    void Tick(double, int64_t frame) override {
        while (!queue_.Empty() && queue_.Front().frame <= frame) {
            if (!state_->Active()) return;
            T value = queue_.Pop().value;
            down_->OnNext(value);
        }
        queue_.Compact();
        if (completing_ && queue_.Empty() && completeFrame_ <= frame && state_->Active()) {
            completing_ = false;
            down_->OnCompleted();
        }
    }

private:
    struct Item {
        int64_t frame;
        T value;
    };

    std::shared_ptr<Observer<T>> down_;
    StatePtr state_;
    int64_t frames_;
    int64_t completeFrame_ = 0;
    bool completing_ = false;
    ReuseQueue<Item> queue_;
};

}  // namespace engine::detail
