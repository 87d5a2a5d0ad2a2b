/*
 * Turns a box's size and offset into one Box2D polygon in body space. SetSize records the new size
 * and asks the base class for a rebuild, during which ValidateShape vets the size before
 * BuildShapes maps the corners through the frame.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>
#include <vector>

#include "engine/physics/ColliderShapeBuffer.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 value) {
    if (size_ == value) return;
    size_ = value;
    ShapeChanged();
}

bool BoxCollider2D::ValidateShape(std::string& error) const {
    // NaN compares false with <= 0, so the finite test is what rejects it.
    if (!std::isfinite(size_.x) || !std::isfinite(size_.y) || size_.x <= 0.0f || size_.y <= 0.0f) {
        error = "size must be finite and above 0 on both sides (got " + std::to_string(size_.x) + " x " +
                std::to_string(size_.y) + ")";
        return false;
    }
    return true;
}

void BoxCollider2D::BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const {
    // Size (2, 1) with offset (1, 0) gives corners from (0, -0.5) to (2, 0.5) before the frame
    // scales them.
    const Vector2 h = size_ * 0.5f;
    const Vector2 o = offset();
    Vector2 corners[4];
    const Vector2 local[4] = {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    for (int i = 0; i < 4; ++i) {
        const b2Vec2 p = frame.Map(local[i]);
        corners[i] = {p.x, p.y};
    }
    std::vector<Vector2> hull;
    if (!ConvexDecomposition::MakeBox2DHull(corners, hull)) return;  // squashed flat by its scale
    b2Vec2 pts[4];
    for (std::size_t i = 0; i < hull.size(); ++i) pts[i] = {hull[i].x, hull[i].y};
    b2PolygonShape s;
    s.Set(pts, static_cast<int32>(hull.size()));
    out.polygons.push_back(s);
}

}  // namespace engine
