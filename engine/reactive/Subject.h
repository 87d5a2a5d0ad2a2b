#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/detail/ObserverList.h"

namespace engine {

namespace detail {

template <class T>
class SubjectCore final : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    // Deep recursion means a subscriber feeds the subject it listens to; stop before the stack does.
    static constexpr int kMaxDepth = 64;

    void Attach(const std::shared_ptr<Observer<T>>& observer, const StatePtr& state) {
        if (completed_) {
            observer->OnCompleted();
            return;
        }
        const uint64_t id = list_.Add(observer);
        state->OnDispose([weak = this->weak_from_this(), id] {
            if (auto core = weak.lock()) core->list_.Remove(id);
        });
    }

    void Next(const T& value) {
        if (completed_) return;
        if (depth_ >= kMaxDepth) {
            Debug::LogError("[Reactive] Subject.OnNext nested too deep (a subscriber feeds its own subject); value dropped");
            return;
        }
        auto keep = this->shared_from_this();  // a subscriber may destroy the Subject
        ++depth_;
        list_.WalkAll([&value](Observer<T>& o) { o.OnNext(value); });
        --depth_;
    }

    void Complete() {
        if (completed_) return;
        completed_ = true;
        auto keep = this->shared_from_this();
        list_.WalkAll([](Observer<T>& o) { o.OnCompleted(); });
        list_.Clear();
    }

    size_t Count() const { return list_.Count(); }
    bool Completed() const { return completed_; }

private:
    ObserverList<Observer<T>> list_;
    int depth_ = 0;
    bool completed_ = false;
};

}  // namespace detail

/// A stream that code pushes values into (a button's clicks, a toggle's changes). Hot: a
/// subscriber hears only the values pushed after it subscribed.
///
/// - OnNext delivers at once to every current subscriber, in subscription order. A subscriber
///   added during a delivery does not receive the value being delivered.
/// - A value pushed from inside a delivery is delivered at once (nested), as in any event
///   stream; nesting deeper than 64 levels is logged and dropped.
/// - OnCompleted completes every subscriber; later values are ignored and later subscribers
///   complete at once.
/// - Destroying the Subject ends nothing explicitly: its subscribers simply never hear again
///   (disposing them afterwards is harmless). Streams taken from it deliver nothing afterwards.
template <class T>
class Subject {
public:
    Subject() : core_(std::make_shared<detail::SubjectCore<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) { core_->Next(value); }
    void OnCompleted() { core_->Complete(); }

    /// The stream of the values pushed into this subject.
    Observable<T> AsObservable() const {
        std::weak_ptr<detail::SubjectCore<T>> weak = core_;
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
    size_t ObserverCount() const { return core_->Count(); }
    bool HasObservers() const { return core_->Count() > 0; }
    bool IsCompleted() const { return core_->Completed(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace engine
