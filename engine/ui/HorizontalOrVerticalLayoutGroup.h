#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

/// A row or a column of children separated by `spacing`. Along the row each child gets its own
/// size (childControl off) or a size between its min and preferred sizes plus a share of the
/// leftover space by flexible size (childControl on; childForceExpand makes every child at least
/// flexible 1). Across the row a controlled child fills the row's height (up to its preferred size
/// when not flexible); an uncontrolled one keeps its size and is aligned by childAlignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

}  // namespace engine
