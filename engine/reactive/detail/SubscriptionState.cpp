/*
 * Keeps subscription states in a tree: a child holds its parent strongly, while the parent holds
 * it weakly, so a child keeps its ancestors alive but not the reverse. Active and OwnerGone walk
 * up to the root on each call; Dispose goes down through the children before it runs its own
 * cleanups.
 */
#include "engine/reactive/detail/SubscriptionState.h"

#include <algorithm>
#include <utility>

namespace engine::detail {

std::shared_ptr<SubscriptionState> SubscriptionState::CreateChild() {
    auto child = std::make_shared<SubscriptionState>();
    child->parent_ = shared_from_this();
    // A child of a disposed state starts disposed, so cleanups added to it run at once.
    if (disposed_) {
        child->disposed_ = true;
        return child;
    }
    // Children of finished iterations (Repeat) expire; drop them so the list stays short.
    std::erase_if(children_, [](const std::weak_ptr<SubscriptionState>& w) { return w.expired(); });
    children_.push_back(child);
    return child;
}

bool SubscriptionState::Active() const noexcept {
    for (const SubscriptionState* s = this; s != nullptr; s = s->parent_.get()) {
        if (s->disposed_) return false;
        for (const auto& owner : s->owners_) {
            if (!owner->alive) return false;
        }
    }
    return true;
}

bool SubscriptionState::OwnerGone() const noexcept {
    for (const SubscriptionState* s = this; s != nullptr; s = s->parent_.get()) {
        for (const auto& owner : s->owners_) {
            if (!owner->alive) return true;
        }
    }
    return false;
}

void SubscriptionState::Dispose() {
    if (disposed_) return;
    // Set before any callback, so a nested Dispose returns immediately.
    disposed_ = true;
    // Keep this state alive while cleanups drop the references that hold it.
    auto self = weak_from_this().lock();
    auto children = std::move(children_);
    children_.clear();
    for (auto& weak : children) {
        if (auto child = weak.lock()) child->Dispose();
    }
    // Moved to a local, so the loop does not depend on the member while cleanups run.
    auto cleanups = std::move(cleanups_);
    cleanups_.clear();
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) {
        if (*it) (*it)();
    }
}

void SubscriptionState::OnDispose(std::function<void()> cleanup) {
    if (!cleanup) return;
    if (disposed_) {
        cleanup();
        return;
    }
    cleanups_.push_back(std::move(cleanup));
}

void SubscriptionState::BindOwner(std::shared_ptr<LifeToken> owner) {
    if (!owner) return;
    for (const auto& o : owners_) {
        if (o == owner) return;
    }
    owners_.push_back(std::move(owner));
}

}  // namespace engine::detail
