#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/physics/ColliderShapeBuffer.h"

namespace engine {

namespace {
// Below this a scaled circle is left out until it grows again (a ball sinking to nothing).
constexpr float kMinRadius = 1e-4f;
}

void CircleCollider2D::SetRadius(float value) {
    if (radius_ == value) return;
    radius_ = value;
    ShapeChanged();
}

bool CircleCollider2D::ValidateShape(std::string& error) const {
    if (!std::isfinite(radius_) || radius_ <= 0.0f) {
        error = "radius must be a finite number above 0 (got " + std::to_string(radius_) + ")";
        return false;
    }
    return true;
}

void CircleCollider2D::BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const {
    const float r = frame.ScaleRadius(radius_);
    if (!(r >= kMinRadius)) return;
    b2CircleShape s;
    s.m_p = frame.Map(offset());
    s.m_radius = r;
    out.circles.push_back(s);
}

}  // namespace engine
