#pragma once
#include <memory>

#include "engine/reactive/detail/SubscriptionState.h"

namespace engine {

/// A non-owning reference to a subscription, as AddTo returns it: it can end the subscription
/// early but does not keep it alive. Tests false once the subscription is disposed, completed
/// or its owner is gone. Dropping a handle changes nothing.
class SubscriptionHandle {
public:
    SubscriptionHandle() = default;
    explicit SubscriptionHandle(const std::shared_ptr<detail::SubscriptionState>& state) : state_(state) {}

    /// Ends the subscription now if it still runs; nothing is delivered afterwards.
    void Dispose();
    /// True while the subscription still delivers.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    std::weak_ptr<detail::SubscriptionState> state_;
};

}  // namespace engine
