#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A rectangle of `size` centred on `offset`, scaled and rotated with its object.
class BoxCollider2D final : public Collider2D {
public:
    std::string TypeName() const override { return "BoxCollider2D"; }

    Vector2 size() const { return size_; }
    /// Both sides must be finite and above 0.
    void SetSize(Vector2 value);

protected:
    bool ValidateShape(std::string& error) const override;
    void BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const override;

private:
    Vector2 size_{1, 1};
};

}  // namespace engine
