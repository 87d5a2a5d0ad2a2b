#pragma once
#include <box2d/b2_math.h>

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

/// The 2D pose Box2D sees of a transform: world x, y and the angle of its rotated x axis.
struct TransformPose2D {
    b2Vec2 position{0, 0};
    float angle = 0.0f;  // radians

    static TransformPose2D Of(const Transform& t) {
        const Vector3 p = t.position();
        return {{p.x, p.y}, AngleOf(t.rotation())};
    }
    /// Angle of the plane rotation of `q` (radians, in (-pi, pi]); tilts out of the plane are
    /// ignored.
    static float AngleOf(const Quaternion& q) {
        const Vector3 r = q * Vector3::right();
        return std::atan2(r.y, r.x);
    }
    bool finite() const { return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle); }
};

}  // namespace engine
