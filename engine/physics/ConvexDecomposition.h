#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

/// Geometry checks that keep bad outlines away from Box2D (whose asserts abort the process):
/// splitting a simple outline into convex pieces and building the exact hull Box2D will accept.
class ConvexDecomposition {
public:
    /// Checks `outline` (at least 3 finite points, not self-crossing, non-zero area) and splits it
    /// into convex counter-clockwise pieces of at most `maxVertices` points without collinear
    /// points. A convex outline that fits stays one piece. Returns false with a reason otherwise.
    static bool Decompose(std::span<const Vector2> outline, int maxVertices, std::vector<std::vector<Vector2>>& pieces,
                          std::string& error);

    /// Writes into `hull` the convex hull Box2D's polygon would keep of `points` (same welding
    /// tolerance and order) and returns true when Box2D can use it: at most 8 input points, at
    /// least 3 hull points and an area clearly above Box2D's minimum.
    static bool MakeBox2DHull(std::span<const Vector2> points, std::vector<Vector2>& hull);

    /// Twice the signed area (positive for counter-clockwise).
    static float TwiceSignedArea(std::span<const Vector2> points);
};

}  // namespace engine
