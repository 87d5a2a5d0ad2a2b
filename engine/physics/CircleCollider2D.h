#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle of `radius` around `offset`; the radius scales with the larger of the object's x and
/// y world scale, so a ball that grows has a larger circle.
class CircleCollider2D final : public Collider2D {
public:
    std::string TypeName() const override { return "CircleCollider2D"; }

    float radius() const { return radius_; }
    /// Must be a finite number above 0; anything else is an error and the collider stays out.
    void SetRadius(float value);

protected:
    bool ValidateShape(std::string& error) const override;
    void BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
