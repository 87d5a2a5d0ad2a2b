#pragma once
#include <algorithm>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectCast.h"

namespace engine {

/// Originals and their copies during one Instantiate (scene objects and components), so that
/// references into the copied tree can be pointed at the copies.
class CloneMap {
public:
    /// Records a copy; adding the same original again replaces its copy.
    void Add(const Object* original, Object* copy) {
        pairs_.emplace_back(original, copy);
        sorted_ = false;
    }
    /// The copy of `original`, or nullptr when it is not part of the copied tree.
    Object* Find(const Object* original) const {
        // A copy records every pair first and looks them up after: one sort, then binary searches.
        if (!sorted_) {
            std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return std::less<const Object*>()(a.first, b.first); });
            sorted_ = true;
        }
        const auto it = std::upper_bound(pairs_.begin(), pairs_.end(), original,
                                         [](const Object* key, const Pair& p) { return std::less<const Object*>()(key, p.first); });
        if (it == pairs_.begin() || std::prev(it)->first != original) return nullptr;
        return std::prev(it)->second;  // the last one added
    }
    /// The copy when `original` was copied, else `original` itself (a reference out of the tree).
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        if (Object* c = Find(original)) {
            // A copy has its original's type, which is a T.
            if (typeid(*c) == typeid(*original)) return static_cast<T*>(c);
            if (auto* t = ObjectCast<T>(c)) return t;
        }
        return original;
    }
    /// How many originals it holds.
    std::size_t size() const {
        (void)Find(nullptr);  // sorted, so that repeats sit side by side
        std::size_t n = 0;
        for (std::size_t i = 0; i < pairs_.size(); ++i) n += i == 0 || pairs_[i].first != pairs_[i - 1].first;
        return n;
    }

private:
    using Pair = std::pair<const Object*, Object*>;
    mutable std::vector<Pair> pairs_;
    mutable bool sorted_ = true;
};

}  // namespace engine
