#pragma once
#include <box2d/b2_math.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/physics/CollisionDetectionMode2D.h"
#include "engine/physics/ForceMode2D.h"
#include "engine/physics/PhysicsComponent2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RigidbodyConstraints2D.h"
#include "engine/physics/RigidbodySleepMode2D.h"
#include "engine/physics/RigidbodyType2D.h"

class b2Body;

namespace engine {

class Collider2D;

/// Puts its object under the physics step. The colliders on the object and on children without
/// a Rigidbody2D of their own move with it. A dynamic body moves its transform after each step;
/// moving the transform (a tween, a parent moving) teleports the body at the start of the next
/// step. Deactivating the object takes the body out of the world and stops it; disabling the
/// component or clearing `simulated` takes it out and keeps its velocity. Every property can be
/// set before the body exists (it is applied when the body is made) and changed at any time.
class Rigidbody2D final : public PhysicsComponent2D {
public:
    Rigidbody2D() {
        DeclareNoPhysicsHooks();
        follower_.body = this;
    }
    ~Rigidbody2D() override;
    std::string TypeName() const override { return "Rigidbody2D"; }

    RigidbodyType2D bodyType() const { return bodyType_; }
    /// Switches type keeping position and rotation (a static body also loses its velocity).
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

    /// Mass in kilograms: the value set (default 1), or the colliders' density times area when
    /// `useAutoMass` is on. Kinematic and static bodies report the value too but ignore it.
    float mass() const;
    /// Sets the mass (> 0) and turns `useAutoMass` off.
    void SetMass(float value);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool value);

    Vector2 velocity() const;
    void SetVelocity(Vector2 value);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float value);
    /// Linear damping (>= 0).
    float drag() const { return drag_; }
    void SetDrag(float value);
    /// Angular damping (>= 0).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);

    /// World position of the body (its transform's x, y before the body exists).
    Vector2 position() const;
    /// Teleports body and transform at once; the velocity is kept.
    void SetPosition(Vector2 value);
    /// World rotation in degrees, counter-clockwise.
    float rotation() const;
    void SetRotation(float degrees);
    /// World position of the centre of mass.
    Vector2 worldCenterOfMass() const;

    /// Adds a force (over the step) or an impulse (at once) at the centre of mass; wakes the body.
    /// Only dynamic bodies respond. Applied when the body is made if it does not exist yet.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void WakeUp();
    void Sleep();
    RigidbodySleepMode2D sleepMode() const { return sleepMode_; }
    void SetSleepMode(RigidbodySleepMode2D mode);

    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    /// Continuous sweeps this body against other moving bodies too (Box2D's bullet flag).
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints2D value);
    bool freezeRotation() const { return constraints_ == RigidbodyConstraints2D::FreezeRotation; }
    void SetFreezeRotation(bool value) {
        SetConstraints(value ? RigidbodyConstraints2D::FreezeRotation : RigidbodyConstraints2D::None);
    }
    /// Whether the body takes part in the simulation at all (colliders, contacts, joints).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    /// Colliders attached to this body now.
    int attachedColliderCount() const { return static_cast<int>(attached_.size()); }
    const std::vector<Collider2D*>& attachedColliders() const { return attached_; }
    /// The Box2D body, nullptr until it is made. For engine tools and tests.
    b2Body* box2dBody() const { return body_; }

private:
    friend class PhysicsWorld2D;
    friend class Collider2D;
    friend class Joint2D;

    void Reconcile() override;
    void OnWorldGone() override;
    /// Game code (or a parent) moved, turned, scaled or re-parented the transform: the next
    /// step looks at this body.
    void OnTransformChanged();
    /// Starts (or stops) following the transform's changes.
    void Observe(bool on);
    /// The transform's pose is the body's now (it set both).
    void MarkTransformSeen();

    /// Makes the body if it does not exist (the component may not have woken up yet, then it
    /// joins `w`). nullptr when it cannot exist now.
    b2Body* EnsureBody(PhysicsWorld2D* w);
    void DestroyBody();
    void Attach(Collider2D* c);
    void Detach(Collider2D* c);
    /// Re-applies the mass after fixtures or the type changed.
    void ApplyMass();
    void ApplyBodyEnabled();
    /// Start of each step: follows a moved transform (teleport), a new scale and a new layer.
    void PreStepSync();
    /// Teleports the body when someone moved the transform.
    void SyncFromTransform();
    /// End of each step: writes a moved body's pose into its object's transform. Returns
    /// whether it moved a transform that has children.
    static bool WriteToTransform(PhysicsWorld2D::StepBody& s);
    void TeleportBody(b2Vec2 p, float angle);
    bool bodyEnabledWanted() const;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    bool useAutoMass_ = false;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodySleepMode2D sleepMode_ = RigidbodySleepMode2D::StartAwake;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool simulated_ = true;

    // Kept while the body does not exist yet.
    b2Vec2 pendingVelocity_{0, 0};
    float pendingAngularVelocity_ = 0.0f;
    b2Vec2 pendingImpulse_{0, 0};
    b2Vec2 pendingForce_{0, 0};
    float pendingAngularImpulse_ = 0.0f;
    float pendingTorque_ = 0.0f;

    // What every step reads, kept on one cache line.
    alignas(64) b2Body* body_ = nullptr;
    int layer_ = -1;  // the object's layer as last seen
    int listIndex_ = -1;
    int stepIndex_ = -1;  // in the world's per-step list
    bool poseErrorLogged_ = false;
    bool syncQueued_ = false;  // in the world's list of bodies to look at before the next step
    bool observing_ = false;   // told of the transform's changes (else looked at every step)
    /// The transform's observer: a member of its own, so that the body stays a component of one
    /// base (casts over an object's components stay cheap).
    struct TransformFollower final : TransformObserver {
        Rigidbody2D* body = nullptr;
        void OnTransformChanged() override { body->OnTransformChanged(); }
    };
    TransformFollower follower_;
    std::vector<Collider2D*> attached_;
};

}  // namespace engine
