#pragma once

namespace engine {

/// The outlines a MeshRenderer can draw.
enum class ShapeKind {
    Circle,      ///< diameter size.x (an ellipse when size.y differs and ellipse is set)
    Box,         ///< size.x by size.y, centred
    RoundedBox,  ///< Box with cornerRadius
    Polygon,     ///< the convex outline in `points`
    Ring,        ///< annulus of outer diameter size.x, thickness ringThickness, arc from arcStart over arcSweep
    Swirl,       ///< swirlArms spiral arms from the centre to diameter size.x (black holes)
};

}  // namespace engine
