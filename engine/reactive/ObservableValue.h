#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/detail/ObserverList.h"

namespace engine {

namespace detail {

template <class T>
class ValueCore final : public std::enable_shared_from_this<ValueCore<T>> {
public:
    // A subscriber that always answers a change with another change would loop forever.
    static constexpr int kMaxRounds = 1000;

    explicit ValueCore(T value) : value_(std::move(value)) {}

    const T& Get() const { return value_; }

    template <class V>
    void Set(V&& value) {
        if (value_ == value) return;
        value_ = std::forward<V>(value);
        ++version_;
        if (depth_ > 0) {
            queue_.push_back(Pending{value_, version_});
            return;
        }
        auto keep = this->shared_from_this();  // a subscriber may destroy the holder
        ++depth_;
        const Pending first{value_, version_};
        Round(first);
        Drain();
        --depth_;
    }

    void Attach(const std::shared_ptr<Observer<T>>& observer, const StatePtr& state) {
        const uint64_t id = list_.Add(observer, version_);
        state->OnDispose([weak = this->weak_from_this(), id] {
            if (auto core = weak.lock()) core->list_.Remove(id);
        });
        if (!state->Active()) return;
        auto keep = this->shared_from_this();
        ++depth_;
        const T current = value_;  // stable even if the subscriber assigns at once
        observer->OnNext(current);
        if (depth_ == 1) Drain();
        --depth_;
    }

    size_t Count() const { return list_.Count(); }

private:
    struct Pending {
        T value;
        uint64_t version;
    };

    // Delivers one assignment to every subscriber that has not seen it (or a newer one).
    void Round(const Pending& p) {
        list_.Walk(
            [v = p.version](typename ObserverList<Observer<T>>::Entry& e) {
                if (e.seen >= v) return false;
                e.seen = v;
                return true;
            },
            [&p](Observer<T>& o) { o.OnNext(p.value); });
    }

    // Assignments made during deliveries, one round each, in the order they were made.
    void Drain() {
        int rounds = 0;
        while (queueHead_ < queue_.size()) {
            if (++rounds > kMaxRounds) {
                Debug::LogError(
                    "[Reactive] ObservableValue: subscribers keep assigning new values while being notified; "
                    "the remaining notifications are dropped (the value itself is kept)");
                break;
            }
            const Pending p = std::move(queue_[queueHead_++]);
            Round(p);
        }
        queue_.clear();
        queueHead_ = 0;
    }

    T value_;
    uint64_t version_ = 1;
    ObserverList<Observer<T>> list_;
    std::vector<Pending> queue_;
    size_t queueHead_ = 0;
    int depth_ = 0;
};

}  // namespace detail

/// A value holder that tells its subscribers about changes (a reactive property).
///
/// Rules the game relies on:
/// - SetValue with a value equal (==) to the current one notifies nobody.
/// - A new subscriber receives the current value at once, inside Subscribe.
/// - Value() reads the current value at any time.
/// - Subscribers are notified in subscription order. One may dispose itself or others, or
///   subscribe new ones, during a notification.
/// - Notifications never nest. A value assigned during a notification is stored at once
///   (Value() returns it), and is delivered after the current notification has reached every
///   subscriber; several such assignments are delivered one after another in the order made.
///   So every subscriber sees the same sequence of values. A subscriber added meanwhile gets
///   the newest value at once and none of the older queued ones.
/// - Destroying (or move-assigning over) the holder ends nothing explicitly: its subscribers
///   never hear again, and disposing them later is harmless.
template <class T>
class ObservableValue {
public:
    ObservableValue()
        requires std::default_initializable<T>
        : core_(std::make_shared<detail::ValueCore<T>>(T{})) {}
    explicit ObservableValue(T initial) : core_(std::make_shared<detail::ValueCore<T>>(std::move(initial))) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;
    /// Takes other's value and subscribers; other keeps the value but no subscribers.
    ObservableValue(ObservableValue&& other) : core_(std::move(other.core_)) {
        other.core_ = std::make_shared<detail::ValueCore<T>>(core_->Get());
    }
    /// Replaces this holder by other (a fresh value for a new run): the subscribers of the
    /// old value are dropped, other's move here; other keeps the value but no subscribers.
    ObservableValue& operator=(ObservableValue&& other) {
        if (this != &other) {
            core_ = std::move(other.core_);
            other.core_ = std::make_shared<detail::ValueCore<T>>(core_->Get());
        }
        return *this;
    }

    const T& Value() const { return core_->Get(); }
    void SetValue(const T& value) { core_->Set(value); }
    void SetValue(T&& value) { core_->Set(std::move(value)); }

    /// The stream of this holder's values: the current value at subscription, then every
    /// change. Streams taken before a move-assignment keep referring to the old value.
    Observable<T> AsObservable() const {
        std::weak_ptr<detail::ValueCore<T>> weak = core_;
        return Observable<T>(detail::MakeSource<T>(
            [weak](const std::shared_ptr<Observer<T>>& observer, const detail::StatePtr& state) {
                if (auto core = weak.lock()) core->Attach(observer, state);
            }));
    }

    /// Shortcut for AsObservable().Subscribe(...).
    template <class... Fns>
    [[nodiscard]] Subscription Subscribe(Fns&&... fns) const {
        return AsObservable().Subscribe(std::forward<Fns>(fns)...);
    }

    /// Subscribers connected now.
    size_t SubscriberCount() const { return core_->Count(); }

private:
    std::shared_ptr<detail::ValueCore<T>> core_;
};

}  // namespace engine
