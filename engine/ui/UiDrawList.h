#pragma once
#include <optional>
#include <vector>

#include "engine/input/Rect.h"

namespace engine {

class Canvas;
class Graphic;

/// One graphic in the order canvases draw it, with what its ancestors impose on it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  ///< the canvas whose sorting it follows
    float alpha = 1.0f;        ///< product of the canvas groups' alphas
    bool raycastable = true;   ///< no canvas group above blocks raycasts
    std::optional<Rect> clip;  ///< screen rectangle of the RectMask2D ancestors, if any
};

/// The graphics of every active canvas in draw order: canvases by sorting order, then each
/// canvas's hierarchy depth first (parents before children, earlier siblings before later ones).
/// The last item is on top. Used for drawing and for the pointer's hit test, so both agree.
class UiDrawList {
public:
    static std::vector<UiDrawItem> Collect();
    /// The topmost raycast target that contains the screen point (inside its clip), or nothing.
    static std::optional<UiDrawItem> RaycastTop(const std::vector<UiDrawItem>& items, Vector2 screenPoint);
};

}  // namespace engine
