#pragma once
#include <box2d/b2_dynamic_tree.h>

#include <cstdint>
#include <vector>

class b2Fixture;

namespace engine {

class Collider2D;

/// The fixtures of one physics layer and one kind (triggers or solid colliders) in a tree of
/// their own, so that a query by layer mask only walks the layers it asks for. Box2D's own tree
/// keeps serving contacts. Proxies of moving bodies are brought up to date lazily, the first
/// time the tree is queried after a step.
class LayerQueryTree {
public:
    /// Adds every fixture of `c` (which must have fixtures on an enabled body).
    void Insert(Collider2D* c);
    void Remove(Collider2D* c);
    /// Moves the proxies of `c` to its fixtures' current bounds (after a teleport).
    void Refresh(Collider2D* c);
    /// Moves the proxies of members on non-static bodies, once per physics step.
    void SyncMoving(uint64_t step);
    /// Forces the next SyncMoving to run even within the same step.
    void MarkStale() { syncedStep_ = ~uint64_t{0}; }

    bool empty() const { return members_.empty(); }
    int size() const { return static_cast<int>(members_.size()); }
    const b2DynamicTree& tree() const { return tree_; }
    b2Fixture* FixtureOf(int32_t proxy) const { return static_cast<b2Fixture*>(tree_.GetUserData(proxy)); }

private:
    b2DynamicTree tree_;
    std::vector<Collider2D*> members_;
    uint64_t syncedStep_ = ~uint64_t{0};
};

}  // namespace engine
