#pragma once

namespace engine {

/// How the physics step treats a Rigidbody2D.
enum class RigidbodyType2D {
    /// Moved by forces, gravity and contacts.
    Dynamic = 0,
    /// Moved only by its velocity or its transform; pushes dynamic bodies, is never pushed.
    Kinematic = 1,
    /// Never moves on its own; moving its transform teleports it.
    Static = 2,
};

}  // namespace engine
