#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/ILayoutController.h"

namespace engine {

/// Sizes its own rectangle to the min or preferred size of its content (the layout group or text
/// on the same object), per axis; the usual companion of a scroll view's content.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    std::string TypeName() const override { return "ContentSizeFitter"; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace engine
