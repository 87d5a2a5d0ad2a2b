/*
 * Keeps a Box2D body and an engine transform in step, in both directions. EnsureBody makes the
 * body from the stored settings plus the velocity, forces and impulses gathered beforehand; once
 * it exists, changes go to the live body. Before a step, PreStepSync teleports the body if the
 * transform's change stamp differs from the one last seen. After the step, WriteToTransform copies
 * a moved pose back. Both sides share the world's StepBody entry, which holds the last pose, the
 * last stamp and a stale flag. Reconcile creates, enables or tears down the body as the
 * component's state asks.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/TransformPose2D.h"

namespace engine {

namespace {

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    // Dynamic leaves the switch by its break, and a value outside the enum would also end here.
    return b2_dynamicBody;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world()) DestroyBody();
    // Covers the case where DestroyBody was skipped or found no body; it returns at once if
    // observing has already ended.
    Observe(false);
}

// Forgets the body without a Box2D call. observing_ is left as it was, so transform changes may
// still arrive; OnTransformChanged drops them at its null check.
void Rigidbody2D::OnWorldGone() {
    body_ = nullptr;
    attached_.clear();
    listIndex_ = -1;
    stepIndex_ = -1;
    syncQueued_ = false;
}

void Rigidbody2D::Observe(bool on) {
    if (on == observing_) return;
    if (!on) {
        observing_ = false;
        // While the object itself is being torn down its transform may be gone already.
        GameObject* go = gameObject();
        if (!go || !go->IsAlive()) return;
        Transform* t = cachedTransform();
        // A transform has one observer slot. It is cleared only while it still holds this
        // follower, so another body's observer is left in place.
        if (t->observer() == &follower_) t->SetObserver(nullptr);
        return;
    }
    Transform* t = cachedTransform();
    if (t->observer()) return;  // another body follows it: this one is looked at every step
    t->SetObserver(&follower_);
    observing_ = true;
}

// Only flags the change and reads no pose, so several moves before a sync end in one teleport to
// the latest pose. WriteToTransform reads the stale flag for observed bodies, in place of
// comparing stamps.
void Rigidbody2D::OnTransformChanged() {
    if (!body_) return;
    PhysicsWorld2D* w = world();
    if (!w) return;
    w->stepBody(this).stale = true;
    w->QueueBodySync(this);
}

// Needs a live body with a step entry. Call it after writing the transform, because it records the
// stamp that the write left behind.
void Rigidbody2D::MarkTransformSeen() {
    PhysicsWorld2D::StepBody& entry = world()->stepBody(this);
    entry.seenStamp = cachedTransform()->changeStamp();
    entry.stale = false;
}

bool Rigidbody2D::bodyEnabledWanted() const { return simulated_ && WantsToExist(); }

// An existing body is returned first, so a repeated call cannot apply the pending values twice.
// Each nullptr return comes before those values are touched, so they wait for a later attempt.
b2Body* Rigidbody2D::EnsureBody(PhysicsWorld2D* w) {
    if (body_) return body_;
    GameObject* go = gameObject();
    if (destroying() || !go || go->destroying() || !go->IsAlive()) return nullptr;
    if (!world()) {
        if (!w) return nullptr;
        w->Join(this);  // a collider or joint needs the body before this component woke up
    }
    const TransformPose2D pose = TransformPose2D::Of(*transform());
    // Box2D asserts on a body definition with a position or angle that is not finite, so a bad
    // pose has to stop here. The flag limits the log to one message until a finite pose resets it.
    if (!pose.finite()) {
        if (!poseErrorLogged_) {
            Debug::LogError("Rigidbody2D on '" + name() +
                            "': its position or rotation is not a number; the body stays out of the physics world "
                            "until the transform is valid");
            poseErrorLogged_ = true;
        }
        return nullptr;
    }
    poseErrorLogged_ = false;
    b2BodyDef def;
    def.type = ToBox2D(bodyType_);
    def.position = pose.position;
    def.angle = pose.angle;
    def.linearVelocity = pendingVelocity_;
    def.angularVelocity = pendingAngularVelocity_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    // NeverSleep clears allowSleep, StartAsleep clears awake, and StartAwake leaves both true.
    def.allowSleep = sleepMode_ != RigidbodySleepMode2D::NeverSleep;
    def.awake = sleepMode_ != RigidbodySleepMode2D::StartAsleep;
    def.fixedRotation = constraints_ == RigidbodyConstraints2D::FreezeRotation;
    def.bullet = detection_ == CollisionDetectionMode2D::Continuous;
    def.enabled = bodyEnabledWanted();
    def.gravityScale = gravityScale_;
    // Lets code that holds only the b2Body get back to this component, so the body must not
    // outlive it.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world()->box2d().CreateBody(&def);
    layer_ = go->layer;
    go->layer.Watch();  // a new layer must reach the colliders before the next step
    world()->AddBody(this);
    PhysicsWorld2D::StepBody& entry = world()->stepBody(this);
    // The entry starts with the pose and stamp the body was made from; otherwise the next sync
    // would take an untouched transform for a moved one.
    entry.lastPos = pose.position;
    entry.lastAngle = pose.angle;
    entry.seenStamp = transform()->changeStamp();
    entry.stale = false;
    Observe(true);
    // Observe may have found the slot taken. The entry then makes WriteToTransform compare stamps,
    // and the body is queued because no notification will announce a move.
    entry.observed = observing_;
    if (!observing_) world()->QueueBodySync(this);
    // Box2D turns a linear impulse into velocity with the mass held at the time of the call, so
    // the mass comes first: with a set mass of 2, a pending impulse of (6, 0) adds (3, 0) to the
    // velocity.
    ApplyMass();
    // The true argument wakes a dynamic body, so one created with StartAsleep begins awake if a
    // push is pending. The tests against zero keep it asleep otherwise.
    if (pendingImpulse_.LengthSquared() > 0.0f) body_->ApplyLinearImpulseToCenter(pendingImpulse_, true);
    if (pendingForce_.LengthSquared() > 0.0f) body_->ApplyForceToCenter(pendingForce_, true);
    if (pendingAngularImpulse_ != 0.0f) body_->ApplyAngularImpulse(pendingAngularImpulse_, true);
    if (pendingTorque_ != 0.0f) body_->ApplyTorque(pendingTorque_, true);
    // Cleared so that a body made again after DestroyBody does not get the same pushes a second
    // time.
    pendingImpulse_.SetZero();
    pendingForce_.SetZero();
    pendingAngularImpulse_ = 0.0f;
    pendingTorque_ = 0.0f;
    return body_;
}

// Works in a fixed order: tear down if the component or object is going, create if missing, set
// the enabled state, then look for colliders. A body that should be disabled claims none.
void Rigidbody2D::Reconcile() {
    PhysicsWorld2D* w = world();
    if (!w) return;
    GameObject* go = gameObject();
    if (destroying() || !go || go->destroying()) {
        DestroyBody();
        return;
    }
    if (!EnsureBody(w)) return;
    ApplyBodyEnabled();
    if (!bodyEnabledWanted()) return;
    // Colliders below that should move with this body (it may have been added after them).
    for (Collider2D* c : go->GetComponentsInChildren<Collider2D>()) {
        if (c->attachedRb_ == this || !c->world()) continue;
        // Requests only colliders whose upward lookup ends at this body, so those under a nested
        // Rigidbody2D stay with it.
        if (c->gameObject()->GetComponentInParent<Rigidbody2D>() == this) w->Request(c);
    }
}

// Needs body_ to exist. The early return keeps a repeated call from clearing velocities or redoing
// the world's bookkeeping.
void Rigidbody2D::ApplyBodyEnabled() {
    const bool want = bodyEnabledWanted();
    if (body_->IsEnabled() == want) return;
    if (want) {
        // The all-ones stamp stands for nothing seen, which gets SyncFromTransform past its
        // equal-stamp return. Syncing before SetEnabled means Box2D creates its broad-phase
        // proxies at the new pose.
        world()->stepBody(this).seenStamp = ~uint64_t{0};
        SyncFromTransform();  // it may have been moved while out of the world
    } else if (!gameObject()->activeInHierarchy()) {
        // A deactivated object comes back at rest (pooled balls are reused this way).
        body_->SetLinearVelocity(b2Vec2_zero);
        body_->SetAngularVelocity(0.0f);
    }
    body_->SetEnabled(want);
    // Runs after the switch, when body_->IsEnabled() already gives the new answer.
    world()->NoteBodyState(this);
    for (Collider2D* c : attached_) world()->UpdateTreeMembership(c);
}

// The order matters. Box2D's DestroyBody frees the joints and fixtures still on a body, which
// would leave Joint2D and Collider2D holding dead pointers, so both let go of theirs first and the
// b2Body goes last.
void Rigidbody2D::DestroyBody() {
    if (!body_) return;
    PhysicsWorld2D* w = world();
    for (b2JointEdge* je = body_->GetJointList(); je;) {
        // The edge is part of the joint and is freed with it, so the next one must be read
        // beforehand.
        b2JointEdge* next = je->next;
        if (auto* j = reinterpret_cast<Joint2D*>(je->joint->GetUserData().pointer)) {
            j->DestroyJoint();
            w->AddWaitingJoint(j);  // made again if both bodies exist again
        } else {
            w->box2d().DestroyJoint(je->joint);
        }
        je = next;
    }
    // A copy, because attached_ is emptied below while the colliders are still needed for the
    // requests at the end.
    const std::vector<Collider2D*> cols = attached_;
    for (Collider2D* c : cols) {
        c->DestroyFixtures();
        // Returns the collider to its unattached state, with the shape marked dirty because its
        // fixtures are gone.
        c->attachedRb_ = nullptr;
        c->onBodyObject_ = false;
        c->hooksEpoch_ = 0;
        c->body_ = nullptr;
        c->shapeDirty_ = true;
    }
    attached_.clear();
    w->RemoveBody(this);
    Observe(false);
    w->box2d().DestroyBody(body_);
    body_ = nullptr;
    // Colliders that stay (only this component goes) fall back to a parent body or stand alone.
    GameObject* go = gameObject();
    if (go && go->IsAlive() && !go->destroying()) {
        for (Collider2D* c : cols) w->Request(c);
    }
}

void Rigidbody2D::Attach(Collider2D* c) {
    // Keeps a collider in the list once; a second entry would make the loops over attached_ handle
    // it twice.
    if (std::find(attached_.begin(), attached_.end(), c) == attached_.end()) attached_.push_back(c);
}

// Changes only the list and leaves the collider's own attachedRb_ alone. An absent collider is no
// error.
void Rigidbody2D::Detach(Collider2D* c) { attached_.erase(std::remove(attached_.begin(), attached_.end(), c), attached_.end()); }

// Box2D recomputes mass from fixture densities when the body type or the fixed-rotation flag
// changes, which overwrites a set mass. Code that changes these must call this afterwards.
void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (useAutoMass_) {
        body_->ResetMassData();
        return;
    }
    // The set mass spread over the shapes as if of uniform density, which keeps the centre and
    // the rotational inertia the shapes imply.
    float area = 0.0f;
    b2Vec2 center(0, 0);
    float inertia = 0.0f;  // about the body origin, per unit density
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        // At density 1 the mass equals the area. Box2D gives md.I about the body origin for each
        // shape, so the values can simply be added.
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        center += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData data;
    // Without area, as with no fixtures, these values stand: the mass sits at the origin with zero
    // inertia, and Box2D then gives the body no response to torque.
    data.mass = mass_;
    data.center.SetZero();
    data.I = 0.0f;
    if (area > 0.0f) {
        center *= 1.0f / area;
        const float k = mass_ / area;
        // Parallel axis theorem. A 2 x 1 box centred at (3, 0) has area 2 and inertia 18.833 about
        // the origin. With mass_ 6, k is 3 and aboutCenter is 3 * (18.833 - 2 * 9) = 2.5.
        // SetMassData wants inertia about the origin, so data.I becomes 2.5 + 6 * 9 = 56.5.
        const float aboutCenter = k * (inertia - area * b2Dot(center, center));
        data.center = center;
        // Box2D subtracts m c^2 again in float and asserts on a result <= 0: keep clear of the
        // rounding of a centre far from the body origin (rotation is then frozen instead).
        const float c2 = b2Dot(center, center);
        if (aboutCenter > 1e-6f * mass_ * std::max(1.0f, c2)) data.I = aboutCenter + mass_ * c2;
    }
    body_->SetMassData(&data);
}

// Keeps the velocity. Recording the pose as the last one stops WriteToTransform from treating the
// teleport itself as movement by the step.
void Rigidbody2D::TeleportBody(b2Vec2 p, float angle) {
    body_->SetTransform(p, angle);
    // Box2D does not simulate a sleeping body, so one moved into mid-air would hang there.
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    PhysicsWorld2D::StepBody& entry = world()->stepBody(this);
    entry.lastPos = p;
    entry.lastAngle = angle;
    // SetTransform updates only Box2D's own broad phase; the world's query trees are refreshed
    // separately.
    for (Collider2D* c : attached_) world()->TreeRefresh(c);
}

void Rigidbody2D::SyncFromTransform() {
    if (!body_) return;
    PhysicsWorld2D::StepBody& entry = world()->stepBody(this);
    const uint64_t stamp = cachedTransform()->changeStamp();
    entry.stale = false;
    if (stamp == entry.seenStamp) return;
    // Recorded before the finite check, so a bad pose is examined once and not again until the
    // transform changes.
    entry.seenStamp = stamp;
    const TransformPose2D pose = TransformPose2D::Of(*cachedTransform());
    if (!pose.finite()) {
        if (!poseErrorLogged_) {
            Debug::LogError("Rigidbody2D on '" + name() + "': its position or rotation is not a number; the body keeps its last pose");
            poseErrorLogged_ = true;
        }
        return;
    }
    poseErrorLogged_ = false;
    const b2Vec2 p = body_->GetPosition();
    const float a = body_->GetAngle();
    // Keep the body's own angle when the orientation is the same (it may have turned many times).
    const float da = std::remainder(pose.angle - a, 2.0f * b2_pi);
    // remainder puts da within half a turn. With the body at 6.4 rad and the transform at 0.2, da
    // is -6.2 + 6.283 = 0.083 and the body goes to 6.483, keeping its full turn. A change that
    // leaves the planar pose alone returns here without waking the body.
    if (p.x == pose.position.x && p.y == pose.position.y && std::fabs(da) < 1e-6f) return;
    TeleportBody(pose.position, std::fabs(da) < 1e-6f ? a : a + da);
}

namespace {

// The rotation about z of a body, as the half-angle quaternion straight from its cosine and sine.
Quaternion PlanarRotation(const b2Rot& r) {
    const float c = r.c, s = r.s;
    // Half-angle formulas: w = sqrt((1 + c) / 2) and z = s / (2w). For 90 degrees, c = 0 and s = 1
    // give 0.7071 for both. The max guards the root against c rounding to just below -1.
    float w = std::sqrt(std::max(0.0f, 0.5f * (1.0f + c)));
    float zq;
    if (w > 0.5f) {
        zq = s / (2.0f * w);
    } else {
        // Near a half turn w approaches 0 and dividing by it would magnify rounding, so z takes
        // the root and w the division. Here c is at most about -0.5, so z is at least about 0.866
        // in size. Giving z the sign of s keeps w from going negative. At 180 degrees the result
        // is z = 1, w = 0.
        zq = std::copysign(std::sqrt(std::max(0.0f, 0.5f * (1.0f - c))), s);
        w = s / (2.0f * zq);
    }
    return {0.0f, 0.0f, zq, w};
}

}  // namespace

bool Rigidbody2D::WriteToTransform(PhysicsWorld2D::StepBody& s) {
    const b2Body* body = s.body;
    // Returning before a write leaves the change stamp of a static or disabled body's transform
    // untouched.
    if (!body || body->GetType() == b2_staticBody || !body->IsEnabled()) return false;
    const b2Transform& xf = body->GetTransform();
    const float a = body->GetAngle();
    // An ancestor's write moved it. A body that follows its transform was told so; only one that
    // cannot has to look at the transform's stamp.
    const bool forced = s.observed ? s.stale : s.transform->changeStamp() != s.seenStamp;
    // Exact comparison works because lastPos and lastAngle are copies of the body's own values,
    // which stay equal while it rests. A forced write counts as both moved and turned, so the
    // body's world pose replaces what the ancestor's move produced.
    const bool moved = forced || xf.p.x != s.lastPos.x || xf.p.y != s.lastPos.y;
    const bool turned = forced || a != s.lastAngle;
    if (!moved && !turned) return false;
    Transform* t = s.transform;
    const bool root = t->parent() == nullptr;
    // The body's own write is no change for it to follow (its children's observers still hear it).
    TransformObserver* observer = t->observer();
    t->SetObserver(nullptr);
    // Zero x and y mean no tilt, so replacing the whole rotation loses nothing.
    if (root && moved && turned && t->localRotation().x == 0.0f && t->localRotation().y == 0.0f) {
        // The common case (a free body at the top of the hierarchy): one write, one change.
        t->SetLocalPositionAndRotation({xf.p.x, xf.p.y, t->localPosition().z}, PlanarRotation(xf.q));
    } else {
        // The body pose is in world space, so a child must use the world setters, while for a root
        // local and world agree. Box2D has no z, so the current one is passed through.
        if (moved) {
            if (root) {
                t->SetLocalPosition({xf.p.x, xf.p.y, t->localPosition().z});
            } else {
                t->SetPosition({xf.p.x, xf.p.y, t->position().z});
            }
        }
        if (turned) {
            const Quaternion q = root ? t->localRotation() : t->rotation();
            if (q.x == 0.0f && q.y == 0.0f) {
                if (root) {
                    t->SetLocalRotation(PlanarRotation(xf.q));
                } else {
                    t->SetRotation(PlanarRotation(xf.q));
                }
            } else {
                // Keep a tilt out of the plane; turn about z only.
                const float turn = (a - TransformPose2D::AngleOf(q)) * Mathf::Rad2Deg;
                // Multiplying from the left turns about the world z axis. A transform at 30
                // degrees with the body at 50 gets a further 20, and its tilt is carried along.
                t->SetRotation(Quaternion::AngleAxis(turn, Vector3::forward()) * q);
            }
        }
    }
    t->SetObserver(observer);
    s.lastPos = xf.p;
    s.lastAngle = a;
    // Read after the writes; an older stamp would make the next PreStepSync take them for an
    // outside move.
    s.seenStamp = t->changeStamp();
    s.stale = false;
    return t->childCount() > 0;
}

void Rigidbody2D::PreStepSync() {
    GameObject* go = gameObject();
    // Checked ahead of the stamp test, whose early return would otherwise skip a new layer on an
    // object that has not moved. Child objects have layers of their own, so only colliders on this
    // object follow.
    if (go->layer != layer_) {
        layer_ = go->layer;
        for (Collider2D* c : attached_) {
            if (c->gameObject() == go) c->SyncLayer();
        }
    }
    const uint64_t stamp = cachedTransform()->changeStamp();
    if (stamp == world()->stepBody(this).seenStamp) return;
    SyncFromTransform();
    // The index is checked against the current size each time, so the loop stays valid even if a
    // rebuild changes attached_.
    for (std::size_t i = 0; i < attached_.size(); ++i) {
        Collider2D* c = attached_[i];
        if (c->gameObject() == go) c->SyncFrame();  // a new scale rebuilds the shapes
    }
}

// ---- properties ----

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    // Without a body the stored field is enough, since EnsureBody reads it; other setters rely on
    // the same rule.
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    world()->NoteBodyState(this);
    ApplyMass();
    // Static bodies skip the lazy proxy update: bring the query trees up to date now.
    for (Collider2D* c : attached_) world()->TreeRefresh(c);
}

float Rigidbody2D::mass() const {
    // With auto mass the computed value lives in the Box2D body, so mass_ answers only while there
    // is no dynamic one.
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float value) {
    // NaN compares false with <= 0, so the finite test is needed to catch it.
    if (!std::isfinite(value) || value <= 0.0f) {
        Debug::LogError("Rigidbody2D on '" + name() + "': mass must be a finite number above 0 (got " + std::to_string(value) +
                        "); kept " + std::to_string(mass_));
        return;
    }
    mass_ = value;
    useAutoMass_ = false;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool value) {
    useAutoMass_ = value;
    ApplyMass();
    if (!value && body_ && body_->GetType() == b2_dynamicBody) mass_ = body_->GetMass();
}

Vector2 Rigidbody2D::velocity() const {
    const b2Vec2 v = body_ ? body_->GetLinearVelocity() : pendingVelocity_;
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    if (!Finite(value)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': velocity is not a finite number; ignored");
        return;
    }
    if (body_) {
        body_->SetLinearVelocity({value.x, value.y});
    } else {
        pendingVelocity_ = {value.x, value.y};
        // A set velocity overrides earlier impulses but not forces. With mass 2, an impulse of (6,
        // 0) followed by SetVelocity (1, 0) starts the body at (1, 0); the reverse order starts it
        // at (4, 0).
        pendingImpulse_.SetZero();
    }
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : pendingAngularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': angular velocity is not a finite number; ignored");
        return;
    }
    // Degrees outside, radians inside: 180 is stored as about 3.1416. As in SetVelocity, a pending
    // angular impulse is dropped.
    const float w = degreesPerSecond * Mathf::Deg2Rad;
    if (body_) {
        body_->SetAngularVelocity(w);
    } else {
        pendingAngularVelocity_ = w;
        pendingAngularImpulse_ = 0.0f;
    }
}

void Rigidbody2D::SetGravityScale(float value) {
    if (!std::isfinite(value)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': gravity scale is not a finite number; ignored");
        return;
    }
    gravityScale_ = value;
    // Box2D does not wake a sleeping body for this, so the new scale shows once something else
    // wakes it.
    if (body_) body_->SetGravityScale(value);
}

void Rigidbody2D::SetDrag(float value) {
    // Box2D scales velocity by 1 / (1 + step * damping), so a negative value would speed the body
    // up. Drag 2 with a 0.02 s step gives a factor of about 0.96.
    if (!std::isfinite(value) || value < 0.0f) {
        Debug::LogError("Rigidbody2D on '" + name() + "': drag must be a finite number >= 0; ignored");
        return;
    }
    drag_ = value;
    if (body_) body_->SetLinearDamping(value);
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Debug::LogError("Rigidbody2D on '" + name() + "': angular drag must be a finite number >= 0; ignored");
        return;
    }
    angularDrag_ = value;
    if (body_) body_->SetAngularDamping(value);
}

Vector2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    const Vector3 p = transform()->position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 value) {
    if (!Finite(value)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': position is not a finite number; ignored");
        return;
    }
    Transform* t = transform();
    const Vector3 cur = t->position();
    // This write can trigger OnTransformChanged, which marks the entry stale and queues a sync.
    // MarkTransformSeen must therefore come last, so that the sync finds nothing new.
    t->SetPosition({value.x, value.y, cur.z});
    if (!body_) return;
    TeleportBody({value.x, value.y}, body_->GetAngle());
    MarkTransformSeen();
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
    return TransformPose2D::AngleOf(transform()->rotation()) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': rotation is not a finite number; ignored");
        return;
    }
    Transform* t = transform();
    // Replaces the whole rotation, so a tilt out of the plane is lost here, unlike in
    // WriteToTransform. The body keeps full turns: 720 becomes about 12.566 rad and rotation()
    // reads 720 back, which a quaternion alone could not give.
    t->SetRotation(Quaternion::AngleAxis(degrees, Vector3::forward()));
    if (!body_) return;
    TeleportBody(body_->GetPosition(), degrees * Mathf::Deg2Rad);
    MarkTransformSeen();
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    if (!body_) return position();
    const b2Vec2 c = body_->GetWorldCenter();
    return {c.x, c.y};
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!Finite(force)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': force is not a finite number; ignored");
        return;
    }
    const b2Vec2 f(force.x, force.y);
    if (body_) {
        if (mode == ForceMode2D::Impulse) {
            body_->ApplyLinearImpulseToCenter(f, true);
        } else {
            body_->ApplyForceToCenter(f, true);
        }
    } else if (mode == ForceMode2D::Impulse) {
        // Pending pushes add up, so (1, 0) and (0, 2) reach the new body as a single (1, 2).
        pendingImpulse_ += f;
    } else {
        pendingForce_ += f;
    }
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (!Finite(force) || !Finite(worldPoint)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': force or point is not a finite number; ignored");
        return;
    }
    // Without a body there is no centre of mass to measure a lever arm from, so the point is
    // dropped and the push produces no torque.
    if (!body_) {
        AddForce(force, mode);
        return;
    }
    const b2Vec2 f(force.x, force.y), p(worldPoint.x, worldPoint.y);
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulse(f, p, true);
    } else {
        body_->ApplyForce(f, p, true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) {
        Debug::LogError("Rigidbody2D on '" + name() + "': torque is not a finite number; ignored");
        return;
    }
    if (body_) {
        if (mode == ForceMode2D::Impulse) {
            body_->ApplyAngularImpulse(torque, true);
        } else {
            body_->ApplyTorque(torque, true);
        }
    } else if (mode == ForceMode2D::Impulse) {
        pendingAngularImpulse_ += torque;
    } else {
        pendingTorque_ += torque;
    }
}

bool Rigidbody2D::IsSleeping() const {
    if (body_) return !body_->IsAwake();
    return sleepMode_ == RigidbodySleepMode2D::StartAsleep;
}

void Rigidbody2D::WakeUp() {
    // Neither WakeUp nor Sleep is remembered without a body; sleepMode_ decides how it starts.
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D also zeroes the velocity and the gathered forces when it puts a body to sleep.
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode) {
    sleepMode_ = mode;
    // Disallowing sleep wakes a sleeping body. StartAsleep set on a live body only permits sleep
    // and does not bring it on.
    if (body_) body_->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
    if (value != RigidbodyConstraints2D::None && value != RigidbodyConstraints2D::FreezeRotation) {
        Debug::LogError("Rigidbody2D on '" + name() + "': only rotation can be frozen; constraints left unchanged");
        return;
    }
    constraints_ = value;
    if (!body_) return;
    // Box2D clears the spin when this flag changes and resets the mass, hence the ApplyMass after
    // it.
    body_->SetFixedRotation(value == RigidbodyConstraints2D::FreezeRotation);
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool value) {
    if (simulated_ == value) return;
    simulated_ = value;
    // The body changes in ApplyBodyEnabled, which reads simulated_ through bodyEnabledWanted. It
    // clears velocity only for an object inactive in its hierarchy, so clearing this flag alone
    // keeps it.
    RequestRebuild();
}

}  // namespace engine
