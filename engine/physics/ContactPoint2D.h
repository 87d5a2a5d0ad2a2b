#pragma once
#include "engine/core/Vector2.h"

namespace engine {

/// One point of contact between two colliders, seen from the collider that receives it.
struct ContactPoint2D {
    /// World position of the contact.
    Vector2 point;
    /// Unit normal pointing from the other collider towards the receiving one.
    Vector2 normal;
    /// Distance between the surfaces at this point (negative when they overlap).
    float separation = 0.0f;
};

}  // namespace engine
