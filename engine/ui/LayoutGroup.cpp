/*
 * Gathers the children a layout group arranges, stores its totals per axis (0 horizontal, 1
 * vertical), and offers subclasses the arithmetic for placing children. The horizontal input step
 * fills rectChildren_, which the later steps of the same pass can then use.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Rebuilt from scratch on each call, in child order, so the raw pointers reflect the hierarchy
    // as of this step.
    rectChildren_.clear();
    for (Transform* t : transform()->children()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy() || go->destroying()) continue;
        RectTransform* rt = go->GetComponent<RectTransform>();
        if (!rt || LayoutUtility::IgnoresLayout(go)) continue;
        rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalAlignmentOf(childAlignment) : VerticalAlignmentOf(childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const RectTransform* rt = rectTransform();
    const float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0.0f;
    const float surplus = available - required;
    // Alignment 0, 0.5 or 1 puts that share of the surplus before the content. With width 200,
    // padding 10 on both sides and content 100, the surplus is 80 and centring starts at 50.
    // Content that is too large gives a negative surplus and, unless aligned to the start, moves
    // back past the padding.
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size, float scale) {
    if (!child) return;
    if (size < 0.0f) size = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    const Vector2 pivot = child->pivot();
    Vector2 amin = child->anchorMin(), amax = child->anchorMax(), ap = child->anchoredPosition(), sd = child->sizeDelta();
    if (axis == 0) {
        // With both anchors on one edge, the size delta is the child's full size.
        amin.x = amax.x = 0.0f;
        sd.x = size;
        // The anchored position locates the pivot, not the edge: pos 10, size 100, pivot 0.5 and
        // scale 1 give 60.
        ap.x = pos + size * pivot.x * scale;
    } else {
        amin.y = amax.y = 1.0f;  // measured down from the top edge
        sd.y = size;
        ap.y = -pos - size * (1.0f - pivot.y) * scale;
    }
    // Setters are called just for values that differ, so a child already in place is left
    // untouched.
    if (amin != child->anchorMin() || amax != child->anchorMax()) child->SetAnchors(amin, amax);
    if (sd != child->sizeDelta()) child->SetSizeDelta(sd);
    if (ap != child->anchoredPosition()) child->SetAnchoredPosition(ap);
}

}  // namespace engine
