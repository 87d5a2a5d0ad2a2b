#pragma once
#include "engine/core/Vector2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

/// One hit of a line or ray cast. Tests false when nothing was hit.
struct RaycastHit2D {
    /// Where the cast met the collider's surface (the start point for a cast that starts inside).
    Vector2 point;
    /// Surface normal at `point`, pointing out of the collider (the reversed cast direction for a
    /// cast that starts inside).
    Vector2 normal;
    /// Position of the hit along the cast, 0 at its start and 1 at its end (a ray of infinite
    /// distance counts as 10 000 units long).
    float fraction = 0.0f;
    /// Distance from the start of the cast to `point`.
    float distance = 0.0f;
    /// The collider hit, nullptr for no hit. Valid until that collider is destroyed.
    Collider2D* collider = nullptr;

    /// The body the hit collider is attached to, nullptr for a collider without Rigidbody2D.
    Rigidbody2D* rigidbody() const;
    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
