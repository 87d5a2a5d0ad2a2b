#pragma once
#include <box2d/b2_math.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Vector2.h"

namespace engine {

/// Where a collider's own 2D space sits inside the body it is attached to: its authored points
/// are scaled by the object's world scale, rotated and moved into body space.
struct ColliderFrame {
    Vector2 origin;       ///< the collider object's position in body space
    float angle = 0.0f;   ///< its rotation relative to the body, radians
    Vector2 scale{1, 1};  ///< its world scale (x, y)

    /// A point of the collider's local space, in body space.
    b2Vec2 Map(Vector2 p) const {
        const float c = std::cos(angle), s = std::sin(angle);
        const float x = p.x * scale.x, y = p.y * scale.y;
        return {origin.x + c * x - s * y, origin.y + s * x + c * y};
    }
    /// A length that scales with the larger of the two axes (circle radii).
    float ScaleRadius(float r) const { return r * std::max(std::fabs(scale.x), std::fabs(scale.y)); }

    bool operator==(const ColliderFrame&) const = default;
};

}  // namespace engine
