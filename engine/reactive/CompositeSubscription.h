#pragma once
#include <cstddef>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace engine {

/// Owns any number of subscriptions and ends them together: on Clear(), Dispose() or its own
/// destruction. A component that subscribes to several streams keeps one of these as a member.
class CompositeSubscription {
public:
    CompositeSubscription() = default;
    CompositeSubscription(const CompositeSubscription&) = delete;
    CompositeSubscription& operator=(const CompositeSubscription&) = delete;
    CompositeSubscription(CompositeSubscription&&) noexcept = default;
    CompositeSubscription& operator=(CompositeSubscription&& other) noexcept;
    ~CompositeSubscription();

    /// Takes the subscription. After Dispose() it is ended at once instead.
    void Add(Subscription subscription);
    /// Ends every subscription held; the composite stays usable.
    void Clear();
    /// Ends every subscription held, and every one added later.
    void Dispose();
    bool IsDisposed() const { return disposed_; }
    /// Subscriptions held that still run.
    size_t Count() const;

private:
    std::vector<Subscription> items_;
    bool disposed_ = false;
};

}  // namespace engine
