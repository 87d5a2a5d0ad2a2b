#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::detail {

/// An ordered list of listeners that may change while it is being walked.
/// - Removal during a walk only marks the entry; the list is compacted when the outermost walk
///   ends, so the walk never skips or repeats an entry and no listener is freed while it runs.
/// - Entries added during a walk are not visited by that walk.
/// - The listener is copied (a reference count, no allocation) before it is called, so it stays
///   alive even if the call removes it or destroys the list's owner.
/// Walks may nest (a listener that triggers another delivery of the same list).
template <class L>
class ObserverList {
public:
    struct Entry {
        uint64_t id = 0;
        std::shared_ptr<L> listener;
        /// Free for the owner: the value holder keeps the version last delivered here.
        uint64_t seen = 0;
        bool removed = false;
    };

    uint64_t Add(std::shared_ptr<L> listener, uint64_t seen = 0) {
        const uint64_t id = ++lastId_;
        entries_.push_back(Entry{id, std::move(listener), seen, false});
        ++live_;
        return id;
    }

    /// Unknown ids (already removed, or cleared) are ignored.
    void Remove(uint64_t id) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.id != id || e.removed) continue;
            e.removed = true;
            --live_;
            if (depth_ > 0) {
                dirty_ = true;
            } else {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    /// Removes every entry (deferred like Remove when inside a walk).
    void Clear() {
        if (depth_ > 0) {
            for (auto& e : entries_) e.removed = true;
            dirty_ = !entries_.empty();
        } else {
            entries_.clear();
        }
        live_ = 0;
    }

    /// Walks the entries present when the walk starts. select(Entry&) decides (and may update
    /// the entry) before call(L&) runs; select must not call out.
    template <class Select, class Call>
    void Walk(Select&& select, Call&& call) {
        ++depth_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            if (entries_[i].removed || !select(entries_[i])) continue;
            std::shared_ptr<L> listener = entries_[i].listener;  // entries_ may grow during the call
            call(*listener);
        }
        if (--depth_ == 0 && dirty_) {
            dirty_ = false;
            std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        }
    }

    template <class Call>
    void WalkAll(Call&& call) {
        Walk([](Entry&) { return true; }, std::forward<Call>(call));
    }

    size_t Count() const { return live_; }
    bool Walking() const { return depth_ > 0; }

private:
    std::vector<Entry> entries_;
    uint64_t lastId_ = 0;
    size_t live_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::detail
