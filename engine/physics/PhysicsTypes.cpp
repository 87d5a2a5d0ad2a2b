/*
 * Describes the physics components to the type registry, so that their fields can be read and
 * written by name. A field is a name with two small functions, one that calls the component's
 * getter and one that calls its setter; no member is reached directly. Two templates add the
 * fields shared by colliders and by joints, and RegisterPhysicsTypes adds the enums first, then
 * each component with its own fields. The name strings are what scene and template files hold, so
 * changing one cuts off the files that use the old name.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

namespace {

// Fields every collider has. Setters are used so that a value read from a file is validated
// like one set from code.
template <class T>
void ColliderFields(TypeBuilder<T>& b) {
    // The word template is required here because the type of b depends on T; without it the
    // compiler would read the < after Property as a comparison. T needs accessors with exactly
    // these names, so a collider class that lacks one fails to compile rather than losing a field
    // at run time.
    b.template Property<bool>("isTrigger", [](const T& c) { return c.isTrigger(); }, [](T& c, bool v) { c.SetIsTrigger(v); })
        .template Property<Vector2>("offset", [](const T& c) { return c.offset(); }, [](T& c, Vector2 v) { c.SetOffset(v); })
        .template Property<float>("density", [](const T& c) { return c.density(); }, [](T& c, float v) { c.SetDensity(v); })
        .template Property<float>("friction", [](const T& c) { return c.friction(); }, [](T& c, float v) { c.SetFriction(v); })
        .template Property<float>("bounciness", [](const T& c) { return c.bounciness(); },
                                  [](T& c, float v) { c.SetBounciness(v); });
}

// Adds the fields shared by the four joint classes. It works through accessor names alone, not
// through a common base class, so a new joint type needs the same getters and setters and its own
// call to this function.
template <class T>
void JointFields(TypeBuilder<T>& b) {
    // The connected body is a reference to another component, so it is registered as a Handle
    // instead of a raw pointer: the getter wraps the pointer it reads, and the setter unwraps the
    // handle with get() before it passes the body on.
    b.template Property<Handle<Rigidbody2D>>(
         "connectedBody", [](const T& j) { return Handle<Rigidbody2D>(j.connectedBody()); },
         [](T& j, Handle<Rigidbody2D> v) { j.SetConnectedBody(v.get()); })
        .template Property<bool>("enableCollision", [](const T& j) { return j.enableCollision(); },
                                 [](T& j, bool v) { j.SetEnableCollision(v); })
        .template Property<float>("breakForce", [](const T& j) { return j.breakForce(); }, [](T& j, float v) { j.SetBreakForce(v); })
        .template Property<float>("breakTorque", [](const T& j) { return j.breakTorque(); },
                                  [](T& j, float v) { j.SetBreakTorque(v); })
        .template Property<Vector2>("anchor", [](const T& j) { return j.anchor(); }, [](T& j, Vector2 v) { j.SetAnchor(v); })
        .template Property<Vector2>("connectedAnchor", [](const T& j) { return j.connectedAnchor(); },
                                    [](T& j, Vector2 v) { j.SetConnectedAnchor(v); })
        .template Property<bool>("autoConfigureConnectedAnchor", [](const T& j) { return j.autoConfigureConnectedAnchor(); },
                                 [](T& j, bool v) { j.SetAutoConfigureConnectedAnchor(v); });
}

}  // namespace

// Builds the descriptions inside r and keeps no state of its own. A new physics component has to
// be added here before files can name it, and a new enum used as a field type belongs with the
// enums at the top.
void RegisterPhysicsTypes(TypeRegistry& r) {
    // Each enumerator is paired with the text that stands for it. An enumerator added to the C++
    // type gets no name by itself; it needs a Value line here too.
    r.Enum<RigidbodyType2D>("RigidbodyType2D")
        .Value("Dynamic", RigidbodyType2D::Dynamic)
        .Value("Kinematic", RigidbodyType2D::Kinematic)
        .Value("Static", RigidbodyType2D::Static);
    r.Enum<CollisionDetectionMode2D>("CollisionDetectionMode2D")
        .Value("Discrete", CollisionDetectionMode2D::Discrete)
        .Value("Continuous", CollisionDetectionMode2D::Continuous);
    r.Enum<RigidbodySleepMode2D>("RigidbodySleepMode2D")
        .Value("NeverSleep", RigidbodySleepMode2D::NeverSleep)
        .Value("StartAwake", RigidbodySleepMode2D::StartAwake)
        .Value("StartAsleep", RigidbodySleepMode2D::StartAsleep);
    r.Enum<RigidbodyConstraints2D>("RigidbodyConstraints2D")
        .Value("None", RigidbodyConstraints2D::None)
        .Value("FreezeRotation", RigidbodyConstraints2D::FreezeRotation);

    using RB = Rigidbody2D;
    r.Component<RB>("Rigidbody2D")
        .Property<RigidbodyType2D>("bodyType", [](const RB& b) { return b.bodyType(); }, [](RB& b, RigidbodyType2D v) { b.SetBodyType(v); })
        .Property<bool>("simulated", [](const RB& b) { return b.simulated(); }, [](RB& b, bool v) { b.SetSimulated(v); })
        .Property<bool>("useAutoMass", [](const RB& b) { return b.useAutoMass(); }, [](RB& b, bool v) { b.SetUseAutoMass(v); })
        // Read after useAutoMass in files; setting it turns auto mass off, as in code.
        .Property<float>("mass", [](const RB& b) { return b.mass(); },
                         [](RB& b, float v) {
                             // A value that arrives while auto mass is on is dropped, because
                             // SetMass would switch auto mass off. Example: a body stored with
                             // useAutoMass true and mass 3.2 first gets the flag, then skips the
                             // 3.2 and keeps its computed mass. With the flag false the 3.2 is
                             // applied. Moving mass ahead of useAutoMass would break this.
                             if (!b.useAutoMass()) b.SetMass(v);
                         })
        .Property<float>("drag", [](const RB& b) { return b.drag(); }, [](RB& b, float v) { b.SetDrag(v); })
        .Property<float>("angularDrag", [](const RB& b) { return b.angularDrag(); }, [](RB& b, float v) { b.SetAngularDrag(v); })
        .Property<float>("gravityScale", [](const RB& b) { return b.gravityScale(); }, [](RB& b, float v) { b.SetGravityScale(v); })
        // Velocities are motion, not set-up: a copy of a moving ball starts at rest.
        .Property<CollisionDetectionMode2D>("collisionDetectionMode", [](const RB& b) { return b.collisionDetectionMode(); },
                                            [](RB& b, CollisionDetectionMode2D v) { b.SetCollisionDetectionMode(v); })
        .Property<RigidbodySleepMode2D>("sleepMode", [](const RB& b) { return b.sleepMode(); },
                                        [](RB& b, RigidbodySleepMode2D v) { b.SetSleepMode(v); })
        .Property<RigidbodyConstraints2D>("constraints", [](const RB& b) { return b.constraints(); },
                                          [](RB& b, RigidbodyConstraints2D v) { b.SetConstraints(v); });

    // The builder is kept in a named variable because ColliderFields takes it by non-const
    // reference, which a temporary could not bind to. The shared fields are therefore registered
    // ahead of the collider's own.
    auto circle = r.Component<CircleCollider2D>("CircleCollider2D");
    ColliderFields(circle);
    circle.Property<float>("radius", [](const CircleCollider2D& c) { return c.radius(); },
                           [](CircleCollider2D& c, float v) { c.SetRadius(v); });

    auto box = r.Component<BoxCollider2D>("BoxCollider2D");
    ColliderFields(box);
    box.Property<Vector2>("size", [](const BoxCollider2D& c) { return c.size(); }, [](BoxCollider2D& c, Vector2 v) { c.SetSize(v); });

    auto polygon = r.Component<PolygonCollider2D>("PolygonCollider2D");
    ColliderFields(polygon);
    // The getter function has no declared return type, so it hands back a copy of the list;
    // changing that copy does not change the collider. New points take effect through SetPoints.
    polygon.Property<std::vector<Vector2>>("points", [](const PolygonCollider2D& c) { return c.points(); },
                                           [](PolygonCollider2D& c, std::vector<Vector2> v) { c.SetPoints(v); });

    auto edge = r.Component<EdgeCollider2D>("EdgeCollider2D");
    ColliderFields(edge);
    edge.Property<std::vector<Vector2>>("points", [](const EdgeCollider2D& c) { return c.points(); },
                                        [](EdgeCollider2D& c, std::vector<Vector2> v) { c.SetPoints(v); });

    auto hinge = r.Component<HingeJoint2D>("HingeJoint2D");
    JointFields(hinge);
    hinge.Property<bool>("useMotor", [](const HingeJoint2D& j) { return j.useMotor(); }, [](HingeJoint2D& j, bool v) { j.SetUseMotor(v); })
        .Property<float>("motorSpeed", [](const HingeJoint2D& j) { return j.motor().motorSpeed; },
                         [](HingeJoint2D& j, float v) {
                             // Speed and torque live in one motor struct but are two fields in
                             // files, so the setter reads the whole struct, changes one member and
                             // writes it back. Example: with speed 90 and torque 10, setting
                             // motorSpeed to 45 passes 45 and 10 to SetMotor.
                             JointMotor2D m = j.motor();
                             m.motorSpeed = v;
                             j.SetMotor(m);
                         })
        .Property<float>("maxMotorTorque", [](const HingeJoint2D& j) { return j.motor().maxMotorTorque; },
                         [](HingeJoint2D& j, float v) {
                             JointMotor2D m = j.motor();
                             m.maxMotorTorque = v;
                             j.SetMotor(m);
                         })
        .Property<bool>("useLimits", [](const HingeJoint2D& j) { return j.useLimits(); }, [](HingeJoint2D& j, bool v) { j.SetUseLimits(v); })
        .Property<float>("lowerAngle", [](const HingeJoint2D& j) { return j.limits().min; },
                         [](HingeJoint2D& j, float v) {
                             // The two angles arrive one at a time, so SetLimits can see a pair
                             // that is half old and half new. Example: with limits 0 to 10,
                             // setting lowerAngle to 30 and then upperAngle to 60 passes 30 and 10
                             // first, then 30 and 60.
                             JointAngleLimits2D l = j.limits();
                             l.min = v;
                             j.SetLimits(l);
                         })
        .Property<float>("upperAngle", [](const HingeJoint2D& j) { return j.limits().max; },
                         [](HingeJoint2D& j, float v) {
                             JointAngleLimits2D l = j.limits();
                             l.max = v;
                             j.SetLimits(l);
                         });

    auto fixed = r.Component<FixedJoint2D>("FixedJoint2D");
    JointFields(fixed);
    fixed.Property<float>("frequency", [](const FixedJoint2D& j) { return j.frequency(); }, [](FixedJoint2D& j, float v) { j.SetFrequency(v); })
        .Property<float>("dampingRatio", [](const FixedJoint2D& j) { return j.dampingRatio(); },
                         [](FixedJoint2D& j, float v) { j.SetDampingRatio(v); });

    // The rest length and its automatic setting are separate fields, with the flag listed before
    // the length as in the spring joint below.
    auto distance = r.Component<DistanceJoint2D>("DistanceJoint2D");
    JointFields(distance);
    distance
        .Property<bool>("autoConfigureDistance", [](const DistanceJoint2D& j) { return j.autoConfigureDistance(); },
                        [](DistanceJoint2D& j, bool v) { j.SetAutoConfigureDistance(v); })
        .Property<float>("distance", [](const DistanceJoint2D& j) { return j.distance(); }, [](DistanceJoint2D& j, float v) { j.SetDistance(v); })
        .Property<bool>("maxDistanceOnly", [](const DistanceJoint2D& j) { return j.maxDistanceOnly(); },
                        [](DistanceJoint2D& j, bool v) { j.SetMaxDistanceOnly(v); });

    auto spring = r.Component<SpringJoint2D>("SpringJoint2D");
    JointFields(spring);
    spring
        .Property<bool>("autoConfigureDistance", [](const SpringJoint2D& j) { return j.autoConfigureDistance(); },
                        [](SpringJoint2D& j, bool v) { j.SetAutoConfigureDistance(v); })
        .Property<float>("distance", [](const SpringJoint2D& j) { return j.distance(); }, [](SpringJoint2D& j, float v) { j.SetDistance(v); })
        .Property<float>("frequency", [](const SpringJoint2D& j) { return j.frequency(); }, [](SpringJoint2D& j, float v) { j.SetFrequency(v); })
        .Property<float>("dampingRatio", [](const SpringJoint2D& j) { return j.dampingRatio(); },
                         [](SpringJoint2D& j, float v) { j.SetDampingRatio(v); });
}

}  // namespace engine
