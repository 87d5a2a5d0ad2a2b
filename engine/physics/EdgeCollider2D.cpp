/*
 * Turns a list of local points into separate Box2D edge shapes, one for each neighbouring pair
 * that is long enough. SetPoints copies the points and reports the change; ValidateShape judges
 * the raw points, while BuildShapes works on the mapped ones.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <box2d/b2_common.h>

#include <cmath>

#include "engine/physics/ColliderShapeBuffer.h"

namespace engine {

EdgeCollider2D::EdgeCollider2D() { points_ = {{-0.5f, 0.0f}, {0.5f, 0.0f}}; }

void EdgeCollider2D::SetPoints(std::span<const Vector2> value) {
    points_.assign(value.begin(), value.end());
    ShapeChanged();
}

bool EdgeCollider2D::ValidateShape(std::string& error) const {
    int distinct = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (!std::isfinite(points_[i].x) || !std::isfinite(points_[i].y)) {
            error = "point " + std::to_string(i) + " is not a finite number";
            return false;
        }
        // Compares with the previous point only, so A, B, A counts 3, while A, A, A counts 1 and
        // is refused.
        if (i == 0 || points_[i] != points_[i - 1]) ++distinct;
    }
    if (distinct < 2) {
        error = "needs at least 2 distinct points, has " + std::to_string(distinct);
        return false;
    }
    return true;
}

void EdgeCollider2D::BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const {
    // Separate two-sided edges rather than a Box2D chain: chain edges only collide from one side.
    const Vector2 o = offset();
    // Writing i + 1 on the left keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const b2Vec2 a = frame.Map(points_[i] + o);
        const b2Vec2 b = frame.Map(points_[i + 1] + o);
        // Tested after mapping, because the frame can shrink a valid segment to almost nothing.
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;  // too short at this scale
        b2EdgeShape s;
        s.SetTwoSided(a, b);
        out.edges.push_back(s);
    }
}

}  // namespace engine
