#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

/// Base of the layout groups: arranges the active children (those with a RectTransform that do not
/// ignore layout) inside its rectangle less `padding`, aligned by childAlignment, and reports the
/// space they need as its own min / preferred / flexible size.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

protected:
    /// Sum of the totals along an axis, as computed by the subclass.
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    /// 0, 0.5 or 1 along the axis (for the vertical axis measured from the top).
    float GetAlignmentOnAxis(int axis) const;
    /// Where content needing `requiredSpaceWithoutPadding` starts along the axis (from the left or top).
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    /// Places a child `pos` from the left (or top) edge with `size` (or its own size when < 0).
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1.0f, float scale = 1.0f);

    std::vector<RectTransform*> rectChildren_;

private:
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
