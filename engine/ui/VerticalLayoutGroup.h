#pragma once
#include <string>

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

/// A column: children top to bottom (bottom to top with reverseArrangement).
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::string TypeName() const override { return "VerticalLayoutGroup"; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace engine
