#pragma once
#include <box2d/b2_math.h>

#include <limits>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/physics/JointFrame2D.h"
#include "engine/physics/PhysicsComponent2D.h"

class b2Joint;
class b2World;

namespace engine {

class Rigidbody2D;

/// Base of the 2D joints. A joint sits on an object with a Rigidbody2D and ties it to
/// `connectedBody`, or to a fixed point of the world when that is empty. It is made at the start
/// of the next physics step after it is enabled (when both bodies and their colliders exist).
/// After each step a joint whose reaction force exceeds `breakForce` (or torque `breakTorque`)
/// breaks: it leaves the world, every component of its object gets OnJointBreak2D(joint) once,
/// and the joint component is destroyed at the end of the frame. Infinite limits never break.
class Joint2D : public PhysicsComponent2D {
public:
    ~Joint2D() override;

    /// The other body; nullptr ties the joint to the world.
    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody2D* body);
    /// Whether the two joined bodies still collide with each other (default false).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    /// Force in newtons above which the joint breaks (default +infinity: never).
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float value);
    /// Torque in newton metres above which the joint breaks (default +infinity: never).
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float value);

    /// The joint point on this object, in its local space.
    Vector2 anchor() const { return anchor_; }
    void SetAnchor(Vector2 value);
    /// The joint point on the connected body (its local space), or in the world without one.
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector2 value);
    /// When on (the default), `connectedAnchor` is computed when the joint is made so that the
    /// bodies stay where they are.
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool value);

    /// Force the joint applied in the last step (newtons).
    Vector2 reactionForce() const;
    /// Torque the joint applied in the last step (newton metres).
    float reactionTorque() const;

    /// The Rigidbody2D on the joint's own object.
    Rigidbody2D* attachedRigidbody() const;
    /// True once the joint broke; a broken joint never comes back.
    bool broken() const { return broken_; }
    /// The Box2D joint, nullptr until it is made or after it left the world.
    b2Joint* box2dJoint() const { return joint_; }

protected:
    Joint2D() = default;
    /// Checks the subclass's settings; on failure writes what is wrong into `error`.
    virtual bool ValidateSettings(std::string& /*error*/) const { return true; }
    /// Makes the Box2D joint for `frame`.
    virtual b2Joint* CreateBox2DJoint(b2World& world, const JointFrame2D& frame) = 0;
    /// Settings that only apply when the joint is made changed: remake it.
    void SettingsChanged();
    /// Whether the connected side is a real body (not the world).
    bool hasConnectedBody() const { return connectedBody_.unsafeRaw() != nullptr; }

private:
    friend class PhysicsWorld2D;
    friend class Rigidbody2D;
    friend class ContactRecorder2D;

    void Reconcile() override;
    void OnWorldGone() override;
    /// Tries to make the Box2D joint; false while it must wait or cannot be made.
    bool TryCreate();
    void DestroyJoint();
    /// After a step: whether the last reaction exceeds a break limit.
    bool ShouldBreak(float invDt) const;

    Handle<Rigidbody2D> connectedBody_;
    bool enableCollision_ = false;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    Vector2 anchor_{};
    Vector2 connectedAnchor_{};
    bool autoConfigure_ = true;

    b2Joint* joint_ = nullptr;
    bool broken_ = false;
    bool errorLogged_ = false;
    int listIndex_ = -1;     // in the world's live joint list
    int waitingIndex_ = -1;  // in the world's list of joints to make
};

}  // namespace engine
