#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

/// Overrides the sizes a layout group gives this element (-1 leaves a value to the element's other
/// components), or takes it out of the layout altogether (ignoreLayout).
class LayoutElement : public Component, public ILayoutElement {
public:
    std::string TypeName() const override { return "LayoutElement"; }

    bool ignoreLayout = false;
    float minWidthValue = -1.0f;
    float minHeightValue = -1.0f;
    float preferredWidthValue = -1.0f;
    float preferredHeightValue = -1.0f;
    float flexibleWidthValue = -1.0f;
    float flexibleHeightValue = -1.0f;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

}  // namespace engine
