/*
 * Moves a subscription's state from a Subscription to a scene object's registry entry or a
 * composite, leaving the giver empty. The state does the actual ending; these methods decide who
 * holds it and when it is disposed.
 */
#include "engine/reactive/Subscription.h"

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/reactive/CompositeSubscription.h"
#include "engine/reactive/Reactive.h"

namespace engine {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    // Without this check a self-move would end the subscription it is meant to keep.
    if (this != &other) {
        Dispose();
        state_ = std::move(other.state_);
    }
    return *this;
}

Subscription::~Subscription() { Dispose(); }

void Subscription::Dispose() {
    // Release before disposing so a callback that reassigns this Subscription sees it empty.
    auto state = std::move(state_);
    state_.reset();
    if (state) state->Dispose();
}

bool Subscription::IsDisposed() const { return !state_ || !state_->Active(); }

SubscriptionHandle Subscription::AddTo(const Object& owner) && {
    auto state = std::move(state_);
    state_.reset();
    if (!state) return {};
    // Taken before the state is moved into Own. If the owner is already dead, Own ends the
    // subscription and the handle refers to an ended one.
    SubscriptionHandle handle(state);
    Reactive::Own(owner.lifeToken(), std::move(state));
    return handle;
}

SubscriptionHandle Subscription::AddTo(const Object* owner) && {
    if (owner == nullptr) {
        Debug::LogError("[Reactive] Subscription.AddTo: the owner is null; the subscription is ended");
        Dispose();
        return {};
    }
    return std::move(*this).AddTo(*owner);
}

void Subscription::AddTo(CompositeSubscription& composite) && { composite.Add(std::move(*this)); }

}  // namespace engine
