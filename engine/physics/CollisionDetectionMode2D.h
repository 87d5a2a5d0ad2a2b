#pragma once

namespace engine {

/// Collision detection of a dynamic Rigidbody2D.
enum class CollisionDetectionMode2D {
    /// Swept only against static and kinematic bodies (the default).
    Discrete = 0,
    /// Also swept against other dynamic bodies, so a fast body cannot pass through a thin
    /// moving one (Box2D's bullet flag). Costs more per step.
    Continuous = 1,
};

}  // namespace engine
