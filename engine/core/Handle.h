#pragma once
#include <cassert>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// A reference to an engine object that tests false once the object has been destroyed.
/// Holding a handle never keeps the object alive.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: implicit, like assigning null
    Handle(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}  // NOLINT: implicit by design

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}  // NOLINT

    /// The object, or nullptr once it is gone.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a destroyed or empty handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Equal when both refer to the same live object, or both to nothing.
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    /// The raw pointer even after destruction (for identity checks only, never dereference).
    T* unsafeRaw() const { return ptr_; }

    template <class U>
    Handle<U> DynamicCast() const {
        return Handle<U>(dynamic_cast<U*>(get()));
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
