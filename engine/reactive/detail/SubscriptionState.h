#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine::detail {

/// The life of one subscription chain, shared by every stage of the chain. A stage asks
/// Active() before it delivers anything or calls user code; once the state is disposed (or
/// its owner is gone, or its parent is inactive) nothing of the chain runs again.
///
/// Registrations a chain makes with a source (a subject, the frame scheduler) are undone by
/// the cleanups added with OnDispose, which Dispose() runs once, newest first.
/// Operators that subscribe to a second stream, or resubscribe (Repeat), use child states:
/// a child is inactive whenever its parent is, and is disposed with it.
class SubscriptionState : public std::enable_shared_from_this<SubscriptionState> {
public:
    SubscriptionState() = default;
    SubscriptionState(const SubscriptionState&) = delete;
    SubscriptionState& operator=(const SubscriptionState&) = delete;

    /// A new child of this state. Disposing this state disposes the child too.
    std::shared_ptr<SubscriptionState> CreateChild();

    /// True while nothing has disposed this state or an ancestor and every bound owner lives.
    bool Active() const noexcept;
    /// True once Dispose() ran on this state itself (not on an ancestor).
    bool IsDisposed() const noexcept { return disposed_; }
    /// True when a bound owner (of this state or an ancestor) has been destroyed.
    bool OwnerGone() const noexcept;

    /// Disposes children, then runs the cleanups newest first. Idempotent and safe to call from
    /// inside a delivery of this very chain.
    void Dispose();

    /// Runs cleanup when this state is disposed; at once when it already is.
    void OnDispose(std::function<void()> cleanup);

    /// Deliveries stop as soon as the token reports the owner dead.
    void BindOwner(std::shared_ptr<LifeToken> owner);

private:
    bool disposed_ = false;
    std::shared_ptr<SubscriptionState> parent_;
    std::vector<std::shared_ptr<LifeToken>> owners_;
    std::vector<std::weak_ptr<SubscriptionState>> children_;
    std::vector<std::function<void()>> cleanups_;
};

using StatePtr = std::shared_ptr<SubscriptionState>;

}  // namespace engine::detail
