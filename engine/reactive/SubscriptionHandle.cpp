/*
 * Works through a weak reference, so a handle whose state is gone reads as inactive.
 */
#include "engine/reactive/SubscriptionHandle.h"

namespace engine {

void SubscriptionHandle::Dispose() {
    if (auto s = state_.lock()) s->Dispose();
    state_.reset();
}

bool SubscriptionHandle::IsActive() const {
    auto s = state_.lock();
    return s && s->Active();
}

}  // namespace engine
