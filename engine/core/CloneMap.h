#pragma once
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/ObjectCast.h"

namespace engine {

/// Originals and their copies during one Instantiate (scene objects and components), so that
/// references into the copied tree can be pointed at the copies.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    /// The copy of `original`, or nullptr when it is not part of the copied tree.
    Object* Find(const Object* original) const {
        const auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    /// The copy when `original` was copied, else `original` itself (a reference out of the tree).
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        if (Object* c = Find(original)) {
            if (auto* t = ObjectCast<T>(c)) return t;
        }
        return original;
    }
    std::size_t size() const { return map_.size(); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
