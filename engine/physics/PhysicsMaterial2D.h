#pragma once

namespace engine {

/// Surface of a collider. When two colliders touch, the contact uses the geometric mean of
/// their frictions and the larger of their bouncinesses.
struct PhysicsMaterial2D {
    /// Coulomb friction coefficient, 0 for ice; must be >= 0.
    float friction = 0.4f;
    /// Restitution: 0 keeps nothing of the approach speed, 1 bounces back at full speed.
    float bounciness = 0.0f;
};

}  // namespace engine
