#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Moravel::UI {

/// Scales a UI element once, when it starts, so that it matches its parent: by width, by height,
/// or (Expand) by the axis that sticks out more. Later size changes are not followed.
class UISimpleRectMatchScaler : public engine::Component {
public:
    std::string TypeName() const override { return "UISimpleRectMatchScaler"; }

    enum class EMatchMode { Width = 0, Height = 1, Expand = 2 };

    EMatchMode _matchMode = EMatchMode::Expand;

    void Start() override;

    /// The uniform scale that makes an element w x h match a parent pw x ph in `mode`.
    static float MatchFactor(EMatchMode mode, float pw, float ph, float w, float h);
};

}  // namespace Moravel::UI
