#pragma once
#include <span>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

/// An open line through `points` (local space, shifted by `offset`) that collides on both
/// sides: walls and floors. Needs at least 2 distinct finite points.
class EdgeCollider2D final : public Collider2D {
public:
    EdgeCollider2D();
    std::string TypeName() const override { return "EdgeCollider2D"; }

    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::span<const Vector2> value);

protected:
    bool ValidateShape(std::string& error) const override;
    void BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const override;

private:
    std::vector<Vector2> points_;
};

}  // namespace engine
