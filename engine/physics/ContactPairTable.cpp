/*
 * Keeps one slot for each pair of touching colliders and sensor flag, and counts the contacts open
 * between them. Begin and End raise and lower that count and queue the slot's index as dirty;
 * TakeDirty then hands those indices over, and ReleaseIfDone recycles finished slots through the
 * free list. Each collider also lists its own pairs, with positions stored back in the slot, so
 * slots and lists must change together.
 */
#include "engine/physics/ContactPairTable.h"

#include "engine/physics/Collider2D.h"

namespace engine {

int ContactPairTable::Find(const Collider2D* a, const Collider2D* b, bool sensor) const {
    // Walk the shorter list: a large trigger zone may touch hundreds of balls, a ball a few.
    const Collider2D* shorter = a->pairs_.size() <= b->pairs_.size() ? a : b;
    const Collider2D* other = shorter == a ? b : a;
    for (const Collider2D::PairRef& r : shorter->pairs_) {
        if (r.other == other && r.sensor == sensor) return r.index;
    }
    return -1;
}

void ContactPairTable::MarkDirty(int index) {
    ContactPair2D& p = pairs_[static_cast<std::size_t>(index)];
    if (p.dirty) return;
    p.dirty = true;
    dirty_.push_back(index);
}

void ContactPairTable::Begin(Collider2D* a, Collider2D* b, bool sensor, const ContactPair2D::Snapshot& snapshot) {
    int idx = Find(a, b, sensor);
    if (idx < 0) {
        if (!free_.empty()) {
            idx = free_.back();
            free_.pop_back();
        } else {
            idx = static_cast<int>(pairs_.size());
            pairs_.emplace_back();
        }
        ContactPair2D& p = pairs_[static_cast<std::size_t>(idx)];
        p = ContactPair2D{};
        p.a = a;
        p.b = b;
        p.sensor = sensor;
        p.posA = static_cast<int>(a->pairs_.size());
        a->pairs_.push_back({b, idx, sensor});
        p.posB = static_cast<int>(b->pairs_.size());
        b->pairs_.push_back({a, idx, sensor});
    }
    ContactPair2D& p = pairs_[static_cast<std::size_t>(idx)];
    // Only the first contact of an unreported pair sets the snapshot. Further contacts, or a touch
    // regained while the pair is still marked reported, keep the older data.
    if (p.count++ == 0 && !p.reported) {
        // Keep the data in the receivers' order (a as stored).
        p.snapshot = snapshot;
        if (p.a != a) {
            p.snapshot.normal = -snapshot.normal;
            p.snapshot.relativeVelocity = -snapshot.relativeVelocity;
        }
    }
    MarkDirty(idx);
}

void ContactPairTable::End(Collider2D* a, Collider2D* b, bool sensor) {
    const int idx = Find(a, b, sensor);
    if (idx < 0) return;
    ContactPair2D& p = pairs_[static_cast<std::size_t>(idx)];
    if (p.count > 0) --p.count;
    MarkDirty(idx);
}

void ContactPairTable::Unlink(int index) {
    ContactPair2D& p = pairs_[static_cast<std::size_t>(index)];
    auto removeFrom = [&](Collider2D* c, int pos) {
        if (!c || pos < 0 || pos >= static_cast<int>(c->pairs_.size())) return;
        const Collider2D::PairRef moved = c->pairs_.back();
        c->pairs_[static_cast<std::size_t>(pos)] = moved;
        c->pairs_.pop_back();
        // The last entry fills the gap, so its pair must learn the new position: removing position
        // 0 from pairs [4, 7, 9] leaves [9, 7], and pair 9 now records 0.
        if (moved.index != index) {
            ContactPair2D& m = pairs_[static_cast<std::size_t>(moved.index)];
            if (m.a == c) m.posA = pos;
            if (m.b == c) m.posB = pos;
        }
    };
    removeFrom(p.a, p.posA);
    removeFrom(p.b, p.posB);  // a and b are never the same collider
    p.a = nullptr;
    p.b = nullptr;
    p.count = 0;
    p.reported = false;
    free_.push_back(index);
}

void ContactPairTable::Forget(Collider2D* c) {
    while (!c->pairs_.empty()) Unlink(c->pairs_.back().index);
}

void ContactPairTable::TakeDirty(std::vector<int>& out) {
    out.clear();
    // The dirty flags stay set on the pairs handed out. Until a pair's flag is cleared, MarkDirty
    // will not queue it again and ReleaseIfDone will not free it.
    out.swap(dirty_);
}

void ContactPairTable::ReleaseIfDone(int index) {
    ContactPair2D& p = pairs_[static_cast<std::size_t>(index)];
    // The null test on a skips slots already emptied by Forget, whose indices may still be queued.
    if (p.a && p.count == 0 && !p.reported && !p.dirty) Unlink(index);
}

bool ContactPairTable::IsTouching(const Collider2D* a, const Collider2D* b) const {
    if (!a || !b) return false;
    for (bool sensor : {false, true}) {
        const int idx = Find(a, b, sensor);
        if (idx >= 0 && pairs_[static_cast<std::size_t>(idx)].count > 0) return true;
    }
    return false;
}

}  // namespace engine
