#include "engine/reactive/CompositeSubscription.h"

#include <utility>

namespace engine {

CompositeSubscription& CompositeSubscription::operator=(CompositeSubscription&& other) noexcept {
    if (this != &other) {
        Clear();
        items_ = std::move(other.items_);
        disposed_ = other.disposed_;
        other.items_.clear();
    }
    return *this;
}

CompositeSubscription::~CompositeSubscription() { Clear(); }

void CompositeSubscription::Add(Subscription subscription) {
    if (disposed_) {
        subscription.Dispose();
        return;
    }
    // Finished subscriptions (First, Take) would otherwise pile up in a long-lived composite.
    std::erase_if(items_, [](const Subscription& s) { return s.IsDisposed(); });
    items_.push_back(std::move(subscription));
}

void CompositeSubscription::Clear() {
    // Move out first: a subscription's cleanup may add to this composite again.
    auto items = std::move(items_);
    items_.clear();
    for (auto& s : items) s.Dispose();
}

void CompositeSubscription::Dispose() {
    disposed_ = true;
    Clear();
}

size_t CompositeSubscription::Count() const {
    size_t n = 0;
    for (const auto& s : items_) {
        if (!s.IsDisposed()) ++n;
    }
    return n;
}

}  // namespace engine
