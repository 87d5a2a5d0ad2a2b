#pragma once
#include <array>

#include "engine/core/Vector2.h"
#include "engine/physics/ContactPoint2D.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// What a component learns in OnCollisionEnter2D / OnCollisionExit2D. "Incoming" is the other
/// party; `otherCollider` is the receiving object's own collider. Pointers are valid during the
/// callback only.
struct Collision2D {
    /// The incoming collider.
    Collider2D* collider = nullptr;
    /// The receiving object's collider.
    Collider2D* otherCollider = nullptr;
    /// Body of the incoming collider (nullptr when it has none).
    Rigidbody2D* rigidbody = nullptr;
    /// Body of the receiving collider (nullptr when it has none).
    Rigidbody2D* otherRigidbody = nullptr;
    /// Object of the incoming collider.
    GameObject* gameObject = nullptr;
    /// Velocity of the incoming body relative to the receiving one at the first contact point,
    /// taken when the contact began (before the step resolved it).
    Vector2 relativeVelocity;
    /// Number of valid entries of `contacts` (0 for an exit).
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    /// Contact `index` (0 <= index < contactCount).
    const ContactPoint2D& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
