#pragma once
#include <memory>

#include "engine/reactive/Observer.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine::detail {

/// What an Observable is made of: something that connects an observer to values.
/// Subscribe wires the observer in under state; every registration it makes must be undone by
/// a cleanup added to state (state->OnDispose). It may deliver synchronously (a value holder
/// gives its current value at once); the observer checks state before acting.
template <class T>
class Source {
public:
    virtual ~Source() = default;
    virtual void Subscribe(const std::shared_ptr<Observer<T>>& observer, const StatePtr& state) const = 0;
};

}  // namespace engine::detail
