#pragma once

namespace engine {

class TypeRegistry;

/// Registers the physics components (Rigidbody2D, CircleCollider2D, BoxCollider2D,
/// PolygonCollider2D, EdgeCollider2D, HingeJoint2D, FixedJoint2D, DistanceJoint2D,
/// SpringJoint2D) with their fields and enums, so scene and template files can name them and
/// Instantiate copies them.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
