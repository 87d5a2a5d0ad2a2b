#pragma once

namespace engine {

/// How Rigidbody2D::AddForce and AddTorque apply their amount.
enum class ForceMode2D {
    /// A force in newtons, applied over the next physics step.
    Force = 0,
    /// An impulse (newton seconds) that changes the velocity at once.
    Impulse = 1,
};

}  // namespace engine
