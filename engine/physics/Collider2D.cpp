/*
 * Keeps a collider's Box2D fixtures in step with its settings, its object's transform and layer,
 * and the body it belongs to. Changes to the shape mark it dirty and request a rebuild; Reconcile
 * then chooses the body and BuildFixtures turns the subclass's shapes into fixtures, reusing the
 * old ones when their number, types and settings match. Density, friction and bounciness go
 * straight to the live fixtures. body_ is either the rigidbody's body or the collider's own static
 * one, and it must keep pointing at the fixtures' body until they are destroyed.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ColliderShapeBuffer.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TransformPose2D.h"

namespace engine {

namespace {

// A layer outside 0 to kLayerCount - 1 counts as layer 0, so -1 becomes 0.
int ClampLayer(int layer) { return layer >= 0 && layer < PhysicsWorld2D::kLayerCount ? layer : 0; }

bool ValidMaterialValue(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

// The fixtures hold a raw pointer to this collider in their user data, so they have to go before
// its memory does. With no world there is nothing to take down.
Collider2D::~Collider2D() {
    if (PhysicsWorld2D* w = world()) {
        RemoveFromWorld();
        w->ForgetCollider(this);
    }
}

// Drops the handles without calling Box2D, unlike RemoveFromWorld. shapeDirty_ needs no change
// here: with body_ null, a later Reconcile that obtains a body sees a different target and sets
// it.
void Collider2D::OnWorldGone() {
    fixtures_.clear();
    proxies_.clear();
    pairs_.clear();
    attachedRb_ = nullptr;
    onBodyObject_ = false;
    hooksEpoch_ = 0;
    ownBody_ = nullptr;
    body_ = nullptr;
    listIndex_ = -1;
    treeKey_ = -1;
    treeIndex_ = -1;
}

// ---- settings ----

void Collider2D::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider2D::SetOffset(Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        Debug::LogError(TypeName() + " on '" + name() + "': offset is not a finite number; kept the old one");
        return;
    }
    if (offset_ == value) return;
    offset_ = value;
    ShapeChanged();
}

void Collider2D::SetDensity(float value) {
    if (!ValidMaterialValue(value)) {
        Debug::LogError(TypeName() + " on '" + name() + "': density must be a finite number >= 0 (got " +
                        std::to_string(value) + "); kept the old one");
        return;
    }
    density_ = value;
    // Box2D does not recompute a body's mass when a fixture's density changes, hence the ApplyMass
    // that follows.
    for (b2Fixture* f : fixtures_) f->SetDensity(value);
    if (attachedRb_) attachedRb_->ApplyMass();
}

void Collider2D::ApplyMaterial() {
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(material_.friction);
        f->SetRestitution(material_.bounciness);
    }
    // Contacts mix the two materials when they start; refresh the running ones.
    if (!body_) return;
    for (b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        // The body's contact list also holds contacts of other colliders on the same body, so each
        // one is matched against this collider's fixtures. One reset mixes both sides afresh, so
        // the search stops at the first match.
        for (b2Fixture* f : fixtures_) {
            if (c->GetFixtureA() == f || c->GetFixtureB() == f) {
                c->ResetFriction();
                c->ResetRestitution();
                break;
            }
        }
    }
}

void Collider2D::SetFriction(float value) {
    if (!ValidMaterialValue(value)) {
        Debug::LogError(TypeName() + " on '" + name() + "': friction must be a finite number >= 0; kept the old one");
        return;
    }
    material_.friction = value;
    ApplyMaterial();
}

void Collider2D::SetBounciness(float value) {
    if (!ValidMaterialValue(value)) {
        Debug::LogError(TypeName() + " on '" + name() + "': bounciness must be a finite number >= 0; kept the old one");
        return;
    }
    material_.bounciness = value;
    ApplyMaterial();
}

void Collider2D::SetSharedMaterial(const PhysicsMaterial2D& material) {
    if (!ValidMaterialValue(material.friction) || !ValidMaterialValue(material.bounciness)) {
        Debug::LogError(TypeName() + " on '" + name() + "': material values must be finite numbers >= 0; kept the old one");
        return;
    }
    material_ = material;
    ApplyMaterial();
}

// Clearing invalidLogged_ lets new bad data be reported once more, while repeated rebuilds with
// the same bad data stay quiet.
void Collider2D::ShapeChanged() {
    shapeDirty_ = true;
    invalidLogged_ = false;
    RequestRebuild();
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    for (b2Fixture* f : fixtures_) {
        if (f->TestPoint({point.x, point.y})) return true;
    }
    return false;
}

// The cached mask holds as long as the global epoch, the attached body and the on-body flag are
// unchanged. Otherwise it is the OR of both objects' masks: 0b01 on the collider's object and 0b10
// on the body's give 0b11. When both are the same object, its mask is read once.
std::uint8_t Collider2D::listenerHooks() const {
    const std::uint64_t epoch = GameObject::physicsHooksEpoch();
    if (hooksEpoch_ == epoch && hooksRb_ == attachedRb_ && hooksOnBody_ == onBodyObject_) return hooks_;
    std::uint8_t hooks = gameObject() ? gameObject()->physicsHooks() : std::uint8_t{0};
    if (attachedRb_ && !onBodyObject_ && attachedRb_->gameObject()) {
        hooks = static_cast<std::uint8_t>(hooks | attachedRb_->gameObject()->physicsHooks());
    }
    hooksEpoch_ = epoch;
    hooksRb_ = attachedRb_;
    hooksOnBody_ = onBodyObject_;
    hooks_ = hooks;
    return hooks;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    PhysicsWorld2D* w = world();
    return w && other && other != this && w->IsTouching(this, other);
}

// ---- world side ----

void Collider2D::Reconcile() {
    PhysicsWorld2D* w = world();
    if (!w) return;
    if (!WantsToExist()) {
        RemoveFromWorld();
        return;
    }
    w->AddCollider(this);
    Rigidbody2D* rb = gameObject()->GetComponentInParent<Rigidbody2D>();
    b2Body* target = rb ? rb->EnsureBody(w) : EnsureOwnBody();
    // The old fixtures go first, while body_ still names the body that owns them; then the old
    // rigidbody is released. The own static body is destroyed when a rigidbody takes over, and
    // otherwise it is the target itself. A null target is allowed: BuildFixtures then leaves the
    // collider without fixtures.
    if (rb != attachedRb_ || target != body_) {
        DestroyFixtures();
        DetachFromRigidbody();
        if (rb) {
            DestroyOwnBody();
            attachedRb_ = rb;
            hooksEpoch_ = 0;
            rb->Attach(this);
        }
        body_ = target;
        shapeDirty_ = true;
    }
    if (shapeDirty_) BuildFixtures();
    UpdateLooseness();
}

void Collider2D::UpdateLooseness() {
    // A collider on its body's own object is checked through the body, which already watches
    // that transform and layer.
    onBodyObject_ = attachedRb_ && attachedRb_->gameObject() == gameObject();
    hooksEpoch_ = 0;
    // Loose colliders are the ones checked on their own by PreStepSync: static ones, ones on a
    // child of the body's object, and ones that have no body yet.
    world()->SetLoose(this, !(onBodyObject_ && body_));
}

// Order matters: fixtures need body_ to be destroyed, and the own body can go once they are gone.
// The dirty flag makes the next Reconcile build the shapes again.
void Collider2D::RemoveFromWorld() {
    PhysicsWorld2D* w = world();
    if (!w) return;
    DestroyFixtures();
    DetachFromRigidbody();
    DestroyOwnBody();
    body_ = nullptr;
    w->RemoveCollider(this);
    shapeDirty_ = true;
}

void Collider2D::DestroyFixtures() {
    if (fixtures_.empty()) return;
    PhysicsWorld2D* w = world();
    // Leaves the query tree while the fixtures still exist. The mass is recomputed at the end,
    // after the list is emptied.
    w->TreeRemove(this);
    for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);  // ends its contacts (exit callbacks)
    fixtures_.clear();
    if (attachedRb_) attachedRb_->ApplyMass();
}

// Creates the static body at the object's world pose on first use and returns the same one
// afterwards. Returns null when the pose is not finite, logging that once until invalidLogged_ is
// cleared.
b2Body* Collider2D::EnsureOwnBody() {
    if (ownBody_) return ownBody_;
    const TransformPose2D pose = TransformPose2D::Of(*transform());
    if (!pose.finite()) {
        if (!invalidLogged_) {
            Debug::LogError(TypeName() + " on '" + name() +
                            "': its position or rotation is not a number; the collider stays out of the physics world");
            invalidLogged_ = true;
        }
        return nullptr;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = pose.position;
    def.angle = pose.angle;
    ownBody_ = world()->box2d().CreateBody(&def);
    return ownBody_;
}

void Collider2D::DestroyOwnBody() {
    if (!ownBody_) return;
    // Destroying a Box2D body also frees its fixtures, which would leave dangling pointers in
    // fixtures_, so they are removed through DestroyFixtures first.
    if (body_ == ownBody_) {
        DestroyFixtures();
        body_ = nullptr;
    }
    world()->box2d().DestroyBody(ownBody_);
    ownBody_ = nullptr;
}

void Collider2D::DetachFromRigidbody() {
    if (!attachedRb_) return;
    attachedRb_->Detach(this);
    attachedRb_ = nullptr;
    onBodyObject_ = false;
    hooksEpoch_ = 0;
    // A body that came from the rigidbody is no longer ours to use, but the collider's own static
    // body stays in place. Reconcile and RemoveFromWorld destroy the fixtures before calling this.
    if (body_ && body_ != ownBody_) body_ = nullptr;
}

// For a static collider or one on the body's own object the frame carries scale alone, because the
// body already has the position and rotation.
bool Collider2D::ComputeFrame(ColliderFrame& frame) const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    frame.scale = {s.x, s.y};
    frame.origin = {};
    frame.angle = 0.0f;
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    if (attachedRb_ && attachedRb_->gameObject() != gameObject()) {
        // A collider on a child of the body: its pose relative to the body's transform.
        const TransformPose2D mine = TransformPose2D::Of(*t);
        const TransformPose2D body = TransformPose2D::Of(*attachedRb_->transform());
        if (!mine.finite() || !body.finite()) return false;
        const b2Rot inv(-body.angle);
        // Undoes the body's rotation on the offset between the two. With the body at (2, 0) turned
        // 90 degrees and the collider at (2, 3), the offset (0, 3) becomes (3, 0) in body space.
        const b2Vec2 d = b2Mul(inv, mine.position - body.position);
        frame.origin = {d.x, d.y};
        frame.angle = mine.angle - body.angle;
    }
    return true;
}

void Collider2D::BuildFixtures() {
    PhysicsWorld2D* w = world();
    // The flag is cleared and the transform stamp taken up front, so the early exits below count
    // as done too and bad data is not retried until something changes. layer_ must be current
    // before it is written into the filter.
    shapeDirty_ = false;
    layer_ = ClampLayer(gameObject()->layer);
    seenStamp_ = transform()->changeStamp();
    if (!body_) {
        DestroyFixtures();
        return;
    }
    std::string error;
    if (!ValidateShape(error)) {
        DestroyFixtures();
        if (!invalidLogged_) {
            Debug::LogError(TypeName() + " on '" + name() + "': " + error + "; the collider is left out of the physics world");
            invalidLogged_ = true;
        }
        return;
    }
    ColliderFrame frame;
    if (!ComputeFrame(frame)) {
        DestroyFixtures();
        if (!invalidLogged_) {
            Debug::LogError(TypeName() + " on '" + name() +
                            "': its transform is not a finite number; the collider is left out of the physics world");
            invalidLogged_ = true;
        }
        return;
    }
    invalidLogged_ = false;
    frame_ = frame;
    // The buffer is shared through the world, so its contents are good for this rebuild only.
    // CreateFixture clones the shape it is given, so nothing points into the buffer afterwards.
    ColliderShapeBuffer& buf = w->shapeScratch();
    buf.Clear();
    BuildShapes(frame, buf);
    if (buf.Empty()) {  // shrunk to nothing by its scale: back when it grows
        DestroyFixtures();
        return;
    }
    b2FixtureDef def;
    def.friction = material_.friction;
    def.restitution = material_.bounciness;
    def.density = density_;
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // The contact filter reads the layer from here, next to the data Box2D already touched;
    // our filter replaces Box2D's, so the group index has no other meaning.
    def.filter.groupIndex = static_cast<int16>(layer_);
    // Tried before anything is destroyed, because destroying fixtures would end their contacts.
    if (ReshapeInPlace(def, buf)) return;
    DestroyFixtures();
    // Fixtures are added as circles, then polygons, then edges; ReshapeInPlace relies on that
    // order to pair them with the buffer.
    auto add = [&](const b2Shape& shape) {
        def.shape = &shape;
        fixtures_.push_back(body_->CreateFixture(&def));
    };
    for (const b2CircleShape& s : buf.circles) add(s);
    for (const b2PolygonShape& s : buf.polygons) add(s);
    for (const b2EdgeShape& s : buf.edges) add(s);
    if (attachedRb_) attachedRb_->ApplyMass();
    w->UpdateTreeMembership(this);
}

// All checks come before the first write, so a false return leaves the fixtures untouched. A
// resized box still has one polygon and is reshaped, while switching it to a trigger changes the
// sensor flag and returns false. The type checks are also what makes the downcasts below valid.
bool Collider2D::ReshapeInPlace(const b2FixtureDef& def, const ColliderShapeBuffer& buf) {
    if (fixtures_.size() != buf.circles.size() + buf.polygons.size() + buf.edges.size()) return false;
    std::size_t next = 0;
    auto matches = [&](b2Shape::Type type) {
        const b2Fixture* f = fixtures_[next++];
        return f->GetType() == type && f->IsSensor() == def.isSensor && f->GetFriction() == def.friction &&
               f->GetRestitution() == def.restitution && f->GetDensity() == def.density &&
               f->GetFilterData().groupIndex == def.filter.groupIndex;
    };
    for (std::size_t i = 0; i < buf.circles.size(); ++i) {
        if (!matches(b2Shape::e_circle)) return false;
    }
    for (std::size_t i = 0; i < buf.polygons.size(); ++i) {
        if (!matches(b2Shape::e_polygon)) return false;
    }
    for (std::size_t i = 0; i < buf.edges.size(); ++i) {
        if (!matches(b2Shape::e_edge)) return false;
    }
    // Same pieces with new geometry (a new scale, size or offset): the fixtures and their
    // contacts stay, so a resized collider keeps its touches instead of leaving and entering.
    next = 0;
    for (const b2CircleShape& s : buf.circles) *static_cast<b2CircleShape*>(fixtures_[next++]->GetShape()) = s;
    for (const b2PolygonShape& s : buf.polygons) *static_cast<b2PolygonShape*>(fixtures_[next++]->GetShape()) = s;
    for (const b2EdgeShape& s : buf.edges) *static_cast<b2EdgeShape*>(fixtures_[next++]->GetShape()) = s;
    // Re-file the new bounds in Box2D's broad phase. Box2D keeps a proxy's enlarged box as long
    // as it still holds the shape and is not grossly oversized, so a shape made smaller (a pin
    // made at the default radius, then given its own) would keep the old box, and a body that
    // never moves (every static shape) keeps it for good: each ball passing near would make a
    // contact with it. Setting the pose far away and back makes Box2D build both boxes afresh;
    // no contact is judged in between (that happens in the next step), so contacts stay.
    if (!fixtures_.empty()) {
        const b2Vec2 at = body_->GetPosition();
        const float angle = body_->GetAngle();
        // Grows to cover both the stored broad-phase boxes and the new shapes' bounds, so the jump
        // below clears old and new alike.
        b2AABB reach = fixtures_.front()->GetAABB(0);
        for (b2Fixture* f : fixtures_) {
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, body_->GetTransform(), i);
                reach.Combine(box);
                reach.Combine(f->GetAABB(i));
            }
        }
        // Far enough that the shape leaves its old box, which holds it with a margin for its motion.
        const b2Vec2 extent = reach.upperBound - reach.lowerBound;
        // A reach 2 wide and 1 high moves the body 10 + 8 * 2 = 26 units along x.
        body_->SetTransform(at + b2Vec2(10.0f + 8.0f * std::max(extent.x, extent.y), 0.0f), angle);
        body_->SetTransform(at, angle);
    }
    if (attachedRb_) attachedRb_->ApplyMass();
    world()->TreeRefresh(this);
    return true;
}

void Collider2D::SyncLayer() {
    const int layer = ClampLayer(gameObject()->layer);
    if (layer == layer_) return;
    layer_ = layer;
    for (b2Fixture* f : fixtures_) {
        b2Filter filter = f->GetFilterData();
        filter.groupIndex = static_cast<int16>(layer);
        f->SetFilterData(filter);  // refilters its contacts
    }
    // Query trees are chosen by key, so a new layer may call for a different tree.
    world()->UpdateTreeMembership(this);
}

void Collider2D::SyncFrame() {
    ColliderFrame frame;
    // Compared with the frame of the last build. Moving a static collider changes its body's pose
    // but not its frame, so its fixtures are kept; a new scale does change it.
    if (ComputeFrame(frame) && !(frame == frame_)) BuildFixtures();
}

void Collider2D::PreStepSync() {
    PhysicsWorld2D* w = world();
    // Runs ahead of the stamp test, since that test looks at the transform and would skip a change
    // of layer alone.
    SyncLayer();
    const uint64_t stamp = cachedTransform()->changeStamp();
    if (stamp == seenStamp_) return;
    seenStamp_ = stamp;
    // A collider on its body's own object skips the parent search. For the others, Reconcile takes
    // over when the nearest rigidbody differs or there is no body yet.
    if (!body_ || !attachedRb_ || attachedRb_->gameObject() != gameObject()) {
        // Its parent chain may have changed: it may belong to another body now.
        if (gameObject()->GetComponentInParent<Rigidbody2D>() != attachedRb_ || !body_) {
            Reconcile();
            return;
        }
    }
    if (ownBody_ && body_ == ownBody_) {
        const TransformPose2D pose = TransformPose2D::Of(*transform());
        if (pose.finite()) {
            const b2Vec2 p = ownBody_->GetPosition();
            // A change of scale also brings a new stamp, so the body is moved only when its pose
            // really differs; the query tree then needs the new bounds.
            if (p.x != pose.position.x || p.y != pose.position.y || ownBody_->GetAngle() != pose.angle) {
                ownBody_->SetTransform(pose.position, pose.angle);
                w->TreeRefresh(this);
            }
        }
    }
    SyncFrame();
}

}  // namespace engine
