#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/Object.h"
#include "engine/reactive/detail/SubscriptionState.h"

namespace engine {

/// The registry of subscriptions given to scene objects with Subscription::AddTo.
///
/// An owner's LifeToken is a plain flag that nobody announces, so ownership works in two steps:
/// every delivery of an owned subscription checks the flag first (a dead owner is never called
/// back, not even in the frame it died), and Sweep(), which ReactiveScheduler::OnFrame runs once
/// per frame, ends the subscriptions of dead owners and forgets finished ones.
class Reactive {
public:
    /// Ends the subscriptions whose owner is gone and drops the finished ones.
    static void Sweep();
    /// Owned subscriptions still registered (live, or dead but not swept yet).
    static size_t OwnedCount();
    /// Ends every owned subscription (engine shutdown, test isolation).
    static void Reset();

    /// Registers state as owned by the object with this token (what AddTo calls).
    static void Own(const std::shared_ptr<LifeToken>& owner, std::shared_ptr<detail::SubscriptionState> state);
};

}  // namespace engine
