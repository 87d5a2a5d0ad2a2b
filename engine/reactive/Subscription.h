#pragma once
#include <memory>

#include "engine/reactive/SubscriptionHandle.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine {

class Object;
class CompositeSubscription;

/// Owns one subscription to a stream or an observable value (RAII): destroying or
/// reassigning it ends the subscription. Movable, not copyable; an empty Subscription (default
/// or moved-from) owns nothing.
///
/// To tie a subscription to a scene object instead of a member, hand it over:
/// `stream.Subscribe(...).AddTo(this);` From then on the owner's death ends it: no delivery
/// reaches it once the owner's LifeToken is dead, and the next Reactive::Sweep() releases it.
class Subscription {
public:
    Subscription() noexcept = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionState> state) noexcept : state_(std::move(state)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept = default;
    /// Ends the subscription held so far, then takes other's.
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription();

    /// Ends the subscription: no callback of it runs afterwards, even one already scheduled
    /// (a pending Delay value) or one later in the delivery that is running now. Idempotent.
    void Dispose();
    /// True when empty, disposed, completed, or its owner is gone.
    bool IsDisposed() const;
    /// A non-owning handle to the same subscription.
    SubscriptionHandle Handle() const { return SubscriptionHandle(state_); }

    /// Gives the subscription to owner: it ends when owner is destroyed. Leaves this empty and
    /// returns a handle for ending it earlier. A dead owner ends it at once; a null owner is
    /// logged as an error and ends it at once too (a subscription owned by nobody would leak).
    SubscriptionHandle AddTo(const Object& owner) &&;
    SubscriptionHandle AddTo(const Object* owner) &&;
    /// Gives the subscription to composite; it ends when the composite is cleared or disposed.
    void AddTo(CompositeSubscription& composite) &&;

private:
    std::shared_ptr<detail::SubscriptionState> state_;
};

}  // namespace engine
