/*
 * Manages the life of a Box2D joint on behalf of a component. Reconcile decides whether the joint
 * should exist and puts it on the world's waiting list; TryCreate later checks the settings, gets
 * both bodies, works out the anchors and lets the subclass make the joint. A settings change
 * destroys the joint and requests a rebuild, or postpones that while callbacks are being
 * delivered. The live and waiting lists belong to PhysicsWorld2D, so they must be kept in step
 * with joint_.
 */
#include "engine/physics/Joint2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Yields 0 for a divisor near zero, so a body scaled flat on one axis gives a finite anchor.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; }
}  // namespace

Joint2D::~Joint2D() {
    // The world holds raw pointers to this component, so its entries are dropped before the memory
    // goes.
    if (PhysicsWorld2D* w = world()) {
        DestroyJoint();
        w->RemoveWaitingJoint(this);
        w->ForgetJoint(this);
    }
}

// Only forgets the pointer and list positions; a Box2D world frees its own joints, so nothing may
// be destroyed through joint_ here.
void Joint2D::OnWorldGone() {
    joint_ = nullptr;
    listIndex_ = -1;
    waitingIndex_ = -1;
}

// ---- settings ----

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    // Both views of the handle must match. If the old body was destroyed, the raw pointer can
    // still equal a new body at the same address, or differ from a null argument, and either case
    // has to count as a change.
    if (connectedBody_.unsafeRaw() == body && connectedBody_.get() == body) return;
    connectedBody_ = body;
    SettingsChanged();
}

void Joint2D::SetEnableCollision(bool value) {
    if (enableCollision_ == value) return;
    enableCollision_ = value;
    SettingsChanged();
}

void Joint2D::SetBreakForce(float value) {
    // NaN needs its own test because NaN < 0 is false; +infinity passes. No rebuild is needed, as
    // ShouldBreak reads the limit afresh.
    if (std::isnan(value) || value < 0.0f) {
        Debug::LogError(TypeName() + " on '" + name() + "': break force must be >= 0 (got " + std::to_string(value) +
                        "); kept " + std::to_string(breakForce_));
        return;
    }
    breakForce_ = value;
}

void Joint2D::SetBreakTorque(float value) {
    if (std::isnan(value) || value < 0.0f) {
        Debug::LogError(TypeName() + " on '" + name() + "': break torque must be >= 0 (got " + std::to_string(value) +
                        "); kept " + std::to_string(breakTorque_));
        return;
    }
    breakTorque_ = value;
}

void Joint2D::SetAnchor(Vector2 value) {
    anchor_ = value;
    SettingsChanged();
}

void Joint2D::SetConnectedAnchor(Vector2 value) {
    connectedAnchor_ = value;
    SettingsChanged();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigure_ = value;
    SettingsChanged();
}

// Clears errorLogged_ so that a problem with the new settings is reported again. During callbacks
// the old joint stays alive and is put on the waiting list as well, which is the mark Reconcile
// looks for.
void Joint2D::SettingsChanged() {
    errorLogged_ = false;
    if (!world()) return;
    if (joint_) {
        if (world()->deliveringCallbacks()) {
            // Remade right after the callbacks, like every structural change made from them.
            world()->AddWaitingJoint(this);
            RequestRebuild();
            return;
        }
        DestroyJoint();
    }
    RequestRebuild();
}

Vector2 Joint2D::reactionForce() const {
    if (!joint_ || !world()) return {};
    // Box2D stores impulses, and the inverse step turns them into a force: 2 newton seconds over a
    // 0.02 s step is 2 * 50 = 100 newtons.
    const b2Vec2 f = joint_->GetReactionForce(1.0f / world()->lastStep());
    return {f.x, f.y};
}

float Joint2D::reactionTorque() const {
    if (!joint_ || !world()) return 0.0f;
    return joint_->GetReactionTorque(1.0f / world()->lastStep());
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

// ---- world side ----

void Joint2D::Reconcile() {
    PhysicsWorld2D* w = world();
    if (!w) return;
    if (!WantsToExist() || broken_) {
        DestroyJoint();
        w->RemoveWaitingJoint(this);
        return;
    }
    if (joint_ && waitingIndex_ >= 0) DestroyJoint();  // settings changed while callbacks ran
    if (!joint_) w->AddWaitingJoint(this);
}

// Returns true when there is no reason to keep waiting: the joint was made, is not wanted, or was
// refused. False means that a body could not be had yet.
bool Joint2D::TryCreate() {
    PhysicsWorld2D* w = world();
    if (!w || !WantsToExist() || broken_ || joint_) return true;
    auto fail = [&](const std::string& why) {
        // One log per problem: the flag stays set until the settings change or a joint is made.
        if (!errorLogged_) {
            Debug::LogError(TypeName() + " on '" + name() + "': " + why + "; the joint is left out of the physics world");
            errorLogged_ = true;
        }
        return true;
    };
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    if (!own) return fail("needs a Rigidbody2D on the same object");
    Rigidbody2D* other = connectedBody_.get();
    // The raw pointer outlives the body, which tells a destroyed body from none at all. Without
    // this test the joint would silently be tied to the world instead.
    if (hasConnectedBody() && !other) return true;  // its connected body was destroyed
    if (other == own) return fail("is connected to its own Rigidbody2D");
    if (!Finite(anchor_) || !Finite(connectedAnchor_)) return fail("an anchor is not a finite number");
    std::string why;
    if (!ValidateSettings(why)) return fail(why);
    b2Body* a = own->EnsureBody(w);
    b2Body* b = other ? other->EnsureBody(w) : w->groundBody();
    if (!a || !b) return false;  // a body cannot exist yet (bad pose): try again next step
    JointFrame2D frame;
    frame.bodyA = a;
    frame.bodyB = b;
    frame.collideConnected = enableCollision_;
    const Vector3 sa = own->transform()->lossyScale();
    // Box2D bodies carry no scale, so it is multiplied into the anchor: (1, 0.5) at scale (2, 2)
    // becomes (2, 1).
    frame.localAnchorA = {anchor_.x * sa.x, anchor_.y * sa.y};
    const Vector3 sb = other ? other->transform()->lossyScale() : Vector3::one();
    if (autoConfigure_) {
        // Expresses A's anchor in B's space, so both anchors start at the same world point and the
        // joint pulls neither body.
        const b2Vec2 worldA = a->GetWorldPoint(frame.localAnchorA);
        frame.localAnchorB = b->GetLocalPoint(worldA);
        // Undoes the scale so the stored value is in the body's local units: 3 at scale 2 is kept
        // as 1.5.
        connectedAnchor_ = other ? Vector2{SafeDiv(frame.localAnchorB.x, sb.x), SafeDiv(frame.localAnchorB.y, sb.y)}
                                 : Vector2{worldA.x, worldA.y};
    } else {
        frame.localAnchorB = {connectedAnchor_.x * sb.x, connectedAnchor_.y * sb.y};
    }
    joint_ = CreateBox2DJoint(w->box2d(), frame);
    if (!joint_) return true;
    joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    w->AddLiveJoint(this);
    errorLogged_ = false;
    return true;
}

void Joint2D::DestroyJoint() {
    if (!joint_) return;
    PhysicsWorld2D* w = world();
    // Needs a world whenever joint_ is set. The live list lets go first, so it holds no entry
    // whose Box2D joint is already freed.
    w->RemoveLiveJoint(this);
    w->box2d().DestroyJoint(joint_);
    joint_ = nullptr;
}

bool Joint2D::ShouldBreak(float invDt) const {
    if (!joint_) return false;
    // Skips the reaction queries for unbreakable joints. With one finite limit the other
    // comparison simply stays false.
    if (std::isinf(breakForce_) && std::isinf(breakTorque_)) return false;
    const float force = joint_->GetReactionForce(invDt).Length();
    const float torque = std::fabs(joint_->GetReactionTorque(invDt));
    return force > breakForce_ || torque > breakTorque_;
}

}  // namespace engine
