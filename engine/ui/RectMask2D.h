#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

/// Clips its subtree to its own rectangle: graphics below are drawn only inside it (its screen
/// bounds) and the pointer hits them only there. The usual viewport of a scroll view.
class RectMask2D : public Component {
public:
    std::string TypeName() const override { return "RectMask2D"; }
};

}  // namespace engine
