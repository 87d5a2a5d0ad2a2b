#pragma once
#include <span>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

/// A closed outline in the object's local space (shifted by `offset`). A convex outline of up to
/// 8 points is one shape; a longer or concave one is split into convex pieces. An outline with
/// fewer than 3 points, a point that is not a number, no area, or edges that cross is an error.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();
    std::string TypeName() const override { return "PolygonCollider2D"; }

    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::span<const Vector2> value);
    /// Convex pieces the outline was split into (empty when it is invalid).
    int pieceCount() const { return static_cast<int>(pieces_.size()); }

protected:
    bool ValidateShape(std::string& error) const override;
    void BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const override;

private:
    void Decompose();

    std::vector<Vector2> points_;
    std::vector<std::vector<Vector2>> pieces_;
    std::string error_;
};

}  // namespace engine
