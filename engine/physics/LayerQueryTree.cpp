/*
 * Keeps a Box2D dynamic tree of collider fixtures for queries, plus a member list for updating
 * them. Insert stores proxies in the same order as the collider's fixtures, and Refresh and
 * SyncMoving rely on that pairing by index.
 */
#include "engine/physics/LayerQueryTree.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "engine/physics/Collider2D.h"

namespace engine {

void LayerQueryTree::Insert(Collider2D* c) {
    c->proxies_.resize(c->fixtures_.size());
    for (std::size_t i = 0; i < c->fixtures_.size(); ++i) {
        c->proxies_[i] = tree_.CreateProxy(c->fixtures_[i]->GetAABB(0), c->fixtures_[i]);
    }
    c->treeIndex_ = static_cast<int>(members_.size());
    members_.push_back(c);
}

void LayerQueryTree::Remove(Collider2D* c) {
    for (int proxy : c->proxies_) tree_.DestroyProxy(proxy);
    c->proxies_.clear();
    const int i = c->treeIndex_;
    // Removes by moving the last member into the gap: taking A from [A, B, C] leaves [C, B], with
    // C's treeIndex_ now 0.
    if (i >= 0 && i < static_cast<int>(members_.size()) && members_[static_cast<std::size_t>(i)] == c) {
        members_[static_cast<std::size_t>(i)] = members_.back();
        members_[static_cast<std::size_t>(i)]->treeIndex_ = i;
        members_.pop_back();
    }
    // Must follow the swap, which writes i back into c itself when c was the last member.
    c->treeIndex_ = -1;
}

void LayerQueryTree::Refresh(Collider2D* c) {
    for (std::size_t i = 0; i < c->proxies_.size() && i < c->fixtures_.size(); ++i) {
        tree_.MoveProxy(c->proxies_[i], c->fixtures_[i]->GetAABB(0), b2Vec2_zero);
    }
}

void LayerQueryTree::SyncMoving(uint64_t step) {
    // Later calls with the same step number return here, so several queries after one step pay for
    // a single update.
    if (syncedStep_ == step) return;
    syncedStep_ = step;
    for (Collider2D* c : members_) {
        // Static bodies only move by teleport, which refreshes their proxies at once.
        if (c->body_->GetType() == b2_staticBody) continue;
        for (std::size_t i = 0; i < c->proxies_.size(); ++i) {
            tree_.MoveProxy(c->proxies_[i], c->fixtures_[i]->GetAABB(0), b2Vec2_zero);
        }
    }
}

}  // namespace engine
