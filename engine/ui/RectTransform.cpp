/*
 * Keeps each element's anchored position and its Transform's local position in step, in both
 * directions. Setters first adopt a move made directly on the Transform, then change their field
 * and write positions back, down the subtree when the rectangle itself changes. The values
 * remembered from the last sync are what reveal an outside move. The variants that take a parent
 * rectangle let a subtree pass work out each level once and hand it down.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent ? parent->gameObject()->scene() : nullptr);
    // Parented before the RectTransform is added, so the size and position set below are worked
    // out against this parent's rectangle.
    if (parent) go->transform()->SetParent(parent, false);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    // Adopting the Transform's position can leave a non-zero anchored position when the parent's
    // pivot is off centre, so it is reset here.
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

// On an element not synced yet, this adopts the Transform's existing position instead of moving
// it.
void RectTransform::Awake() { SyncSelf(); }

// Looks at the direct parent only: a plain object in between yields null, and parentRect() is then
// empty.
RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const { return AnchorReferenceIn(parentRect()); }

// The point, in the parent's space, that the anchored position counts from. With a parent spanning
// x -100..100, anchors 0 and 1 and pivot 0.25, it lies at -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
    const Vector2 amin{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    const Vector2 amax{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

void RectTransform::AdoptTransformMove() const {
    const Transform* t = transform();
    if (!t) return;
    const Vector3 lp = t->localPosition();
    // Most looks find nothing moved: the parent's rectangle is only worked out when needed.
    if (synced_ && Vector2{lp.x, lp.y} == written_) return;
    AdoptTransformMoveIn(parentRect());
}

// Const so that getters can call it; the fields it updates are mutable.
void RectTransform::AdoptTransformMoveIn(const Rect& parent) const {
    const Transform* t = transform();
    if (!t) return;
    const Vector3 lp = t->localPosition();
    const Vector2 now{lp.x, lp.y};
    if (!synced_) {
        // First look: the Transform's position is the truth.
        anchoredPosition_ = now - AnchorReferenceIn(parent);
    } else if (now != written_) {
        // Someone moved the Transform; after a re-parent the new parent's reference applies.
        const Vector2 ref = t->parent() != writtenParent_ ? AnchorReferenceIn(parent) : writtenReference_;
        // Under the same parent the remembered reference is used, because the parent may have been
        // resized since. Written at 110 for reference 100 and then moved to 130, the anchored
        // position becomes 30, even if the reference would now be 150.
        anchoredPosition_ = now - ref;
    } else {
        return;
    }
    synced_ = true;
    written_ = now;
    // Keeps the rule written_ = writtenReference_ + anchoredPosition_, which the next adoption
    // relies on.
    writtenReference_ = now - anchoredPosition_;
    writtenParent_ = t->parent();
}

Vector2 RectTransform::anchoredPosition() const {
    AdoptTransformMove();
    return anchoredPosition_;
}

void RectTransform::SyncSelf() { SyncSelfIn(parentRect()); }

void RectTransform::SyncSelfIn(const Rect& parent) {
    Transform* t = transform();
    if (!t) return;
    // Must come before the write below, which would otherwise overwrite a move someone made on the
    // Transform.
    AdoptTransformMoveIn(parent);
    const Vector2 ref = AnchorReferenceIn(parent);
    const Vector3 lp = t->localPosition();
    const Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    if (want.x != lp.x || want.y != lp.y) t->SetLocalPosition(want);
    // Recorded even when the Transform already matched, so the next look does not mistake this
    // position for an outside move.
    written_ = {want.x, want.y};
    writtenReference_ = ref;
    writtenParent_ = t->parent();
    synced_ = true;
}

void RectTransform::SyncSubtree() { SyncSubtreeIn(parentRect()); }

void RectTransform::SyncSubtreeIn(const Rect& parent) {
    SyncSelfIn(parent);
    Transform* t = transform();
    if (!t) return;
    // Depends on anchors, size delta and pivot but not on position, so one value serves all direct
    // children.
    const Rect mine = RectIn(parent);
    for (Transform* c : t->children()) {
        if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) {
            rt->SyncSubtreeIn(mine);
        } else {
            // A plain object between UI elements: its children still need their positions (their
            // parent has no rectangle).
            for (Transform* cc : c->children()) {
                if (auto* rt2 = cc->gameObject()->GetComponent<RectTransform>()) rt2->SyncSubtreeIn(Rect{});
            }
        }
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Adopts while the old anchors still hold, since a first look derives the anchored position
    // from them. That position is then kept, so the element shifts along with its new reference.
    // The other anchor and pivot setters follow the same order.
    AdoptTransformMove();
    anchorMin_ = v;
    SyncSubtree();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    AdoptTransformMove();
    anchorMax_ = v;
    SyncSubtree();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    AdoptTransformMove();
    anchorMin_ = min;
    anchorMax_ = max;
    SyncSubtree();
}

void RectTransform::SetPivot(Vector2 v) {
    AdoptTransformMove();
    pivot_ = v;
    // Children are placed in coordinates relative to the pivot, so they need syncing though the
    // size is unchanged: at width 100, going from pivot 0.5 to 0 moves the rectangle's left edge
    // from -50 to 0.
    SyncSubtree();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    AdoptTransformMove();
    anchoredPosition_ = v;
    synced_ = true;
    // Moving the element changes neither its size nor its pivot, so the children's local positions
    // still hold and only its own Transform is written.
    SyncSelf();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    AdoptTransformMove();
    sizeDelta_ = v;
    SyncSubtree();
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

// With stretched anchors the size delta is a difference and may be negative: a parent 200 wide,
// anchors 0 and 1, delta -20 and pivot 0.5 give width 180 starting at x = -90.
Rect RectTransform::RectIn(const Rect& pr) const {
    const Vector2 span{(anchorMax_.x - anchorMin_.x) * pr.width, (anchorMax_.y - anchorMin_.y) * pr.height};
    const Vector2 size = span + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::offsetMin() const {
    const Rect r = rect();
    const Vector2 ap = anchoredPosition();
    // Lower-left corner in parent space minus the lower-left anchor point.
    const Rect pr = parentRect();
    const Vector2 amin{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    const Vector2 ref = AnchorReference();
    // Reference plus anchored position is the pivot in parent space, and r.x and r.y lead from
    // there to the corner. For the stretched 180 in 200, centred, that is -90 - (-100) = 10.
    return Vector2{ref.x + ap.x + r.x, ref.y + ap.y + r.y} - amin;
}

Vector2 RectTransform::offsetMax() const {
    const Rect r = rect();
    const Vector2 ap = anchoredPosition();
    const Rect pr = parentRect();
    const Vector2 amax{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    const Vector2 ref = AnchorReference();
    return Vector2{ref.x + ap.x + r.xMax(), ref.y + ap.y + r.yMax()} - amax;
}

// Moves the lower-left corner while the upper-right stays put. Raising the offset by 10 at pivot
// 0.5 narrows the element by 10 and shifts its pivot by 5, so the left edge moves by 10 and the
// right edge by 0.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    AdoptTransformMove();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2{offset.x * (1.0f - pivot_.x), offset.y * (1.0f - pivot_.y)};
    SyncSubtree();
}

// The mirror case: the size grows by the offset and the pivot follows by its own fraction, which
// holds the lower-left corner still.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    AdoptTransformMove();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
    SyncSubtree();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    const Transform* t = transform();
    if (!t) return c;
    for (Vector3& p : c) p = t->TransformPoint(p);
    return c;
}

Rect RectTransform::worldRect() const {
    const auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Rotation can make any corner the extreme one, so all are compared; a turned element gets the
    // larger box around it.
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 RectTransform::ScreenPointToLocal(Vector2 p) const {
    const Transform* t = transform();
    if (!t) return p;
    // The point is given the element's own world z, so it falls in the plane of an element that is
    // not tilted.
    const Vector3 l = t->InverseTransformPoint(Vector3{p.x, p.y, t->position().z});
    return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    const Rect r = rect();
    const Vector2 l = ScreenPointToLocal(p);
    // Inclusive on all edges, so a point on the shared edge of two touching buttons hits both
    // and the one drawn on top wins.
    return l.x >= r.x && l.x <= r.xMax() && l.y >= r.y && l.y <= r.yMax();
}

// The anchored position is kept, so the rectangle grows or shrinks around its pivot. For a parent
// 200 wide with anchors 0 and 1, asking for 150 stores a delta of -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    AdoptTransformMove();
    const int i = static_cast<int>(axis);
    const Rect pr = parentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    const float span = i == 0 ? (anchorMax_.x - anchorMin_.x) * parentSize : (anchorMax_.y - anchorMin_.y) * parentSize;
    if (i == 0) {
        sizeDelta_.x = size - span;
    } else {
        sizeDelta_.y = size - span;
    }
    SyncSubtree();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    AdoptTransformMove();
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    if (horizontal) {
        // With both anchors on one edge the span is zero, so the size delta is the size itself.
        // The other axis is left alone.
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        // The anchored position places the pivot, not the edge. From the right with inset 10, size
        // 40 and pivot 0.5 it is -10 - 20 = -30, so the element covers -50..-10 from the parent's
        // right edge.
        anchoredPosition_.x = fromEnd ? -inset - size * (1.0f - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        anchoredPosition_.y = fromEnd ? -inset - size * (1.0f - pivot_.y) : inset + size * pivot_.y;
    }
    SyncSubtree();
}

}  // namespace engine
