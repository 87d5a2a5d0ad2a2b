#pragma once
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

/// Receives the outline of every collider and joint from Physics2D::DebugDraw, in world units.
/// The renderer implements it; the physics module never draws by itself.
class IPhysicsDebugDraw {
public:
    virtual ~IPhysicsDebugDraw() = default;
    /// A line from `a` to `b`.
    virtual void DrawSegment(Vector2 a, Vector2 b, const Color& color) = 0;
    /// A circle outline.
    virtual void DrawCircle(Vector2 center, float radius, const Color& color) = 0;
    /// A closed outline through `vertices` (the last joins the first).
    virtual void DrawPolygon(std::span<const Vector2> vertices, const Color& color) = 0;
};

}  // namespace engine
