/*
 * Splits an outline into convex pieces in local space whenever the points are set, and maps the
 * stored pieces through the frame each time shapes are built. A failed split leaves no pieces and
 * a non-empty error, which validation hands on.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <box2d/b2_settings.h>

#include "engine/physics/ColliderShapeBuffer.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() {
    points_ = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Decompose();
}

void PolygonCollider2D::SetPoints(std::span<const Vector2> value) {
    points_.assign(value.begin(), value.end());
    Decompose();
    ShapeChanged();
}

void PolygonCollider2D::Decompose() {
    error_.clear();
    if (!ConvexDecomposition::Decompose(points_, b2_maxPolygonVertices, pieces_, error_)) {
        // BuildShapes loops over pieces_ without looking at error_, so no piece may remain beside
        // an error.
        pieces_.clear();
        error_ = "outline " + error_;
    }
}

bool PolygonCollider2D::ValidateShape(std::string& error) const {
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    return true;
}

void PolygonCollider2D::BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const {
    std::vector<Vector2> mapped;
    std::vector<Vector2> hull;
    const Vector2 o = offset();
    for (const auto& piece : pieces_) {
        mapped.clear();
        for (const Vector2& v : piece) {
            const b2Vec2 p = frame.Map(v + o);
            mapped.push_back({p.x, p.y});
        }
        if (!ConvexDecomposition::MakeBox2DHull(mapped, hull)) continue;  // too small at this scale
        // Decompose passes this same limit for its pieces, so a hull that adds no points fits.
        b2Vec2 pts[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < hull.size(); ++i) pts[i] = {hull[i].x, hull[i].y};
        b2PolygonShape s;
        s.Set(pts, static_cast<int32>(hull.size()));
        out.polygons.push_back(s);
    }
}

}  // namespace engine
