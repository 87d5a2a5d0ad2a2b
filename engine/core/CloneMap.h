#pragma once
#include <cstddef>
#include <cstdint>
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
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Slot& s = slots_[Probe(original)];
        if (!s.original) ++count_;
        s = {original, copy};
    }
    /// The copy of `original`, or nullptr when it is not part of the copied tree.
    Object* Find(const Object* original) const {
        if (!original || slots_.empty()) return nullptr;
        return slots_[Probe(original)].copy;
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
    std::size_t size() const { return count_; }

private:
    // An open-addressed table, at most half full: a copy adds every pair once and then looks
    // them up, and a node per pair would cost more than the copy's own bookkeeping.
    struct Slot {
        const Object* original = nullptr;
        Object* copy = nullptr;
    };
    // The slot of `original`, or the empty one where it would go.
    std::size_t Probe(const Object* original) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = (reinterpret_cast<std::uintptr_t>(original) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (slots_[i].original && slots_[i].original != original) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old) {
            if (s.original) slots_[Probe(s.original)] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace engine
