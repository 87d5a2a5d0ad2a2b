/*
 * Resizes an object's own rectangle to its measured minimum or preferred size, one axis per call,
 * through one shared helper.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
void Fit(GameObject* go, ContentSizeFitter::FitMode mode, int axis) {
    if (mode == ContentSizeFitter::FitMode::Unconstrained) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return;
    // Any mode that gets here and is not MinSize is measured as the preferred size.
    const float size = mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                                   : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}
}  // namespace

// Axis 0 is the width and axis 1 the height.
void ContentSizeFitter::SetLayoutHorizontal() { Fit(gameObject(), horizontalFit, 0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(gameObject(), verticalFit, 1); }

}  // namespace engine
