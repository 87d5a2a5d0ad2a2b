#pragma once
#include <vector>

#include "engine/physics/ContactPair2D.h"

namespace engine {

class Collider2D;

/// The table of touching collider pairs, fed by the contact listener during the step and read
/// after it to decide which enter and exit callbacks to deliver.
class ContactPairTable {
public:
    void Begin(Collider2D* a, Collider2D* b, bool sensor, const ContactPair2D::Snapshot& snapshot);
    void End(Collider2D* a, Collider2D* b, bool sensor);
    /// Drops every pair of `c` without reporting (the collider is being freed).
    void Forget(Collider2D* c);
    /// Moves the pairs whose state may have changed since the last call into `out`.
    void TakeDirty(std::vector<int>& out);
    /// Frees a pair that no longer touches and was reported as apart.
    void ReleaseIfDone(int index);
    ContactPair2D& at(int index) { return pairs_[static_cast<std::size_t>(index)]; }
    bool IsTouching(const Collider2D* a, const Collider2D* b) const;
    int liveCount() const { return static_cast<int>(pairs_.size() - free_.size()); }

private:
    int Find(const Collider2D* a, const Collider2D* b, bool sensor) const;
    void Unlink(int index);
    void MarkDirty(int index);

    std::vector<ContactPair2D> pairs_;
    std::vector<int> free_;
    std::vector<int> dirty_;
};

}  // namespace engine
