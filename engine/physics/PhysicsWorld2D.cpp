/*
 * Owns one Box2D world and keeps it in line with the game's components. Structural changes come in
 * through Request and are reconciled at once, or wait in a pending list while callbacks run. A
 * step applies pending changes, carries transforms into bodies, creates waiting joints, notes
 * start poses, runs Box2D, writes poses back, looks for broken joints and finally delivers contact
 * and break callbacks. Queries search trees kept per layer and trigger flag, using two bit masks
 * to pass over empty layers. The lists hold raw pointers, so a component must be taken out of them
 * before it is freed.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactRecorder2D.h"
#include "engine/physics/ContinuousCollision2D.h"
#include "engine/physics/IPhysicsDebugDraw.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsComponent2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Layer numbers are used as array indexes and as shift counts, and shifting a 32-bit value by a
// negative number or by 32 and more is undefined, so callers' layers are checked with this first.
bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsWorld2D::kLayerCount; }

// Relies on the user data of each fixture holding the address of the Collider2D that owns it. A
// fixture created without it would give a bad pointer to queries.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Box2D keeps a 1 cm skin around polygons and edges for contacts; queries use the exact shape.
float CoreRadius(const b2Shape* s) { return s->GetType() == b2Shape::e_circle ? s->m_radius : 0.0f; }

// Rays longer than this are cast over this length, then their hits are re-measured.
constexpr float kLongRay = 10000.0f;

}  // namespace

namespace {

// Lists whose items keep their own index (in `field`), for O(1) swap-removal.
template <class T, class Item>
void ListAdd(std::vector<T*>& list, Item* item, int Item::*field) {
    // An index of zero or more means the item is already listed, so adding twice does nothing.
    // This needs the index fields to start at -1.
    if (item->*field >= 0) return;
    item->*field = static_cast<int>(list.size());
    list.push_back(item);
}

// Moves the last item into the freed slot, so removal takes constant time but does not keep the
// order. Example: removing A from A, B, C leaves C, B, with C's index changed from 2 to 0. An item
// that is not listed is left alone apart from its index, which becomes -1.
template <class T, class Item>
void ListRemove(std::vector<T*>& list, Item* item, int Item::*field) {
    const int i = item->*field;
    if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)] == item) {
        Item* moved = static_cast<Item*>(list.back());
        list[static_cast<std::size_t>(i)] = moved;
        moved->*field = i;
        list.pop_back();
    }
    // Must come after the move: when the item is itself the last one, the move has just written
    // its old slot back into this field.
    item->*field = -1;
}

}  // namespace

PhysicsWorld2D::PhysicsWorld2D(Engine* engine) : engine_(engine) {
    // All bits set means that every layer collides with every layer. The recorder gets a pointer
    // to this array rather than a copy, so the array has to stay in place as long as the recorder
    // is in use.
    matrix_.fill(~0u);
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    recorder_ = std::make_unique<ContactRecorder2D>(pairs_, matrix_.data());
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(recorder_.get());
    world_->SetDestructionListener(recorder_.get());
    sweeps_ = std::make_unique<ContinuousCollision2D>(*world_);
    // A body with Box2D's default definition: static, at the origin and without fixtures. It is
    // not backed by a component, which is why bodyCount and DebugDraw leave it out.
    b2BodyDef ground;
    ground_ = world_->CreateBody(&ground);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // From here on Request returns at once, so a component that asks for a rebuild during the
    // teardown cannot create or touch Box2D objects.
    tearingDown_ = true;
    for (PhysicsComponent2D* m : members_) {
        if (!m) continue;
        m->OnWorldGone();
        // Without this the component's own destructor would later call Leave on a world that no
        // longer exists.
        m->world_ = nullptr;
        m->memberIndex_ = -1;
        m->queued_ = false;
    }
    members_.clear();
    // Box2D holds plain pointers to the recorder. They are cleared before the members are
    // destroyed, so Box2D cannot call a recorder that went first.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_->SetDestructionListener(nullptr);
    Physics2D::OnWorldDestroyed(this);
}

// ---- membership and structural changes ----

void PhysicsWorld2D::Join(PhysicsComponent2D* c) {
    // Joining the same world again changes nothing. A component must not still belong to another
    // world, because its single index field can describe a place in one member list at a time.
    if (c->world_ == this) return;
    c->world_ = this;
    c->memberIndex_ = static_cast<int>(members_.size());
    members_.push_back(c);
}

// Called from the component's destructor. A queued request is blanked rather than erased, so that
// FlushPending, which may be walking the list by index, neither skips an entry nor meets a freed
// component.
void PhysicsWorld2D::Leave(PhysicsComponent2D* c) {
    ListRemove(members_, c, &PhysicsComponent2D::memberIndex_);
    if (c->queued_) {
        std::replace(pending_.begin(), pending_.end(), c, static_cast<PhysicsComponent2D*>(nullptr));
        c->queued_ = false;
    }
    c->world_ = nullptr;
}

// Several requests made during one round of callbacks become one Reconcile, since the flag lets a
// component into the queue once and Reconcile works from the settings as they are when it runs.
// Outside callbacks the change has been applied by the time this returns.
void PhysicsWorld2D::Request(PhysicsComponent2D* c) {
    if (tearingDown_) return;
    if (delivering_) {
        if (!c->queued_) {
            c->queued_ = true;
            pending_.push_back(c);
        }
        return;
    }
    c->Reconcile();
}

void PhysicsWorld2D::FlushPending() {
    if (delivering_) return;
    // Reconciling never queues while not delivering, so the list cannot grow under us.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        PhysicsComponent2D* c = pending_[i];
        if (!c) continue;
        // The slot and the flag are cleared before the call, so the component no longer counts as
        // queued while it reconciles.
        pending_[i] = nullptr;
        c->queued_ = false;
        c->Reconcile();
    }
    pending_.clear();
}

int PhysicsWorld2D::pendingChangeCount() const {
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(), [](PhysicsComponent2D* c) { return c != nullptr; }));
}

// The Box2D body must already exist, as its pointer is copied into the step record together with
// the transform. The record keeps its slot until the next compaction, unlike the place in bodies_,
// which changes when another body is removed. NoteBodyState comes last because it checks that the
// slot belongs to this body.
void PhysicsWorld2D::AddBody(Rigidbody2D* rb) {
    ListAdd(bodies_, rb, &Rigidbody2D::listIndex_);
    if (rb->stepIndex_ >= 0) return;
    rb->stepIndex_ = static_cast<int>(stepBodies_.size());
    StepBody s;
    s.rb = rb;
    s.body = rb->body_;
    s.transform = rb->cachedTransform();
    stepBodies_.push_back(s);
    NoteBodyState(rb);
}

// Valid just for a body that has a step record; an index of -1 would turn into a huge array
// position.
PhysicsWorld2D::StepBody& PhysicsWorld2D::stepBody(const Rigidbody2D* rb) {
    return stepBodies_[static_cast<std::size_t>(rb->stepIndex_)];
}

// Keeps writers_, the sorted slot numbers of the bodies whose pose is written back after a step:
// those that are enabled and not static. Example: with writers 2, 5, 9, a body in slot 7 that
// becomes kinematic is inserted before 9. It has to be called whenever a body's type or enabled
// state changes.
void PhysicsWorld2D::NoteBodyState(Rigidbody2D* rb) {
    const int i = rb->stepIndex_;
    if (i < 0 || i >= static_cast<int>(stepBodies_.size())) return;
    StepBody& s = stepBodies_[static_cast<std::size_t>(i)];
    if (s.rb != rb) return;
    const b2Body* b = rb->body_;
    const bool writes = b && b->IsEnabled() && b->GetType() != b2_staticBody;
    // Set ahead of the early return, because a change from kinematic to dynamic alters this flag
    // while the body stays a writer.
    s.dynamic = b && b->GetType() == b2_dynamicBody;
    if (writes == s.writes) return;
    s.writes = writes;
    // The stored start pose no longer fits, so the body is not swept until RecordStarts has taken
    // a new one.
    s.swept = false;
    const auto at = std::lower_bound(writers_.begin(), writers_.end(), static_cast<uint32_t>(i));
    if (writes) {
        writers_.insert(at, static_cast<uint32_t>(i));
    } else if (at != writers_.end() && *at == static_cast<uint32_t>(i)) {
        writers_.erase(at);
    }
}

void PhysicsWorld2D::QueueBodySync(Rigidbody2D* rb) {
    if (rb->syncQueued_) return;
    rb->syncQueued_ = true;
    syncQueue_.push_back(rb);
}

// The step record is blanked and counted as a hole instead of being erased, since erasing would
// shift the slots that writers_ and the other bodies refer to. RecordStarts closes the holes
// before the next Box2D step.
void PhysicsWorld2D::RemoveBody(Rigidbody2D* rb) {
    ListRemove(bodies_, rb, &Rigidbody2D::listIndex_);
    if (rb->syncQueued_) {
        std::replace(syncQueue_.begin(), syncQueue_.end(), rb, static_cast<Rigidbody2D*>(nullptr));
        rb->syncQueued_ = false;
    }
    const int i = rb->stepIndex_;
    if (i >= 0 && i < static_cast<int>(stepBodies_.size()) && stepBodies_[static_cast<std::size_t>(i)].rb == rb) {
        if (stepBodies_[static_cast<std::size_t>(i)].writes) {
            const auto at = std::lower_bound(writers_.begin(), writers_.end(), static_cast<uint32_t>(i));
            if (at != writers_.end() && *at == static_cast<uint32_t>(i)) writers_.erase(at);
        }
        stepBodies_[static_cast<std::size_t>(i)] = StepBody{};
        ++stepHoles_;
    }
    rb->stepIndex_ = -1;
}

// Closes the holes while keeping the order. Example: A, hole, C becomes A, C, and C's index goes
// from 2 to 1. The write position never passes the read position, so copying in place loses
// nothing, and writers_ is rebuilt in ascending order, as its binary searches need.
void PhysicsWorld2D::CompactStepBodies() {
    std::size_t w = 0;
    writers_.clear();
    for (std::size_t r = 0; r < stepBodies_.size(); ++r) {
        if (!stepBodies_[r].rb) continue;
        stepBodies_[r].rb->stepIndex_ = static_cast<int>(w);
        if (stepBodies_[r].writes) writers_.push_back(static_cast<uint32_t>(w));
        stepBodies_[w++] = stepBodies_[r];
    }
    stepBodies_.resize(w);
    stepHoles_ = 0;
}
void PhysicsWorld2D::AddCollider(Collider2D* c) { ListAdd(colliders_, c, &Collider2D::listIndex_); }

void PhysicsWorld2D::RemoveCollider(Collider2D* c) {
    TreeRemove(c);
    ListRemove(colliders_, c, &Collider2D::listIndex_);
    ListRemove(looseColliders_, c, &Collider2D::looseIndex_);
}

// Colliders on the loose list get a PreStepSync call in each PreStep, after the bodies have been
// synchronised.
void PhysicsWorld2D::SetLoose(Collider2D* c, bool loose) {
    if (loose) {
        ListAdd(looseColliders_, c, &Collider2D::looseIndex_);
    } else {
        ListRemove(looseColliders_, c, &Collider2D::looseIndex_);
    }
}

// Waiting joints are tried again at each step and each SyncTransforms, while live ones are tested
// for breaking after the step. The two lists use separate index fields, so entering one does not
// disturb a joint's place in the other.
void PhysicsWorld2D::AddWaitingJoint(Joint2D* j) { ListAdd(waitingJoints_, j, &Joint2D::waitingIndex_); }
void PhysicsWorld2D::RemoveWaitingJoint(Joint2D* j) { ListRemove(waitingJoints_, j, &Joint2D::waitingIndex_); }
void PhysicsWorld2D::AddLiveJoint(Joint2D* j) { ListAdd(liveJoints_, j, &Joint2D::listIndex_); }
void PhysicsWorld2D::RemoveLiveJoint(Joint2D* j) { ListRemove(liveJoints_, j, &Joint2D::listIndex_); }

// A joint can be in the list being filled or in the one being delivered, so both are searched.
// Blanking the entry keeps the delivery loop's index valid and is also what tells that loop the
// joint is gone.
void PhysicsWorld2D::ForgetJoint(Joint2D* j) {
    std::replace(breaks_.begin(), breaks_.end(), j, static_cast<Joint2D*>(nullptr));
    std::replace(deliveryBreaks_.begin(), deliveryBreaks_.end(), j, static_cast<Joint2D*>(nullptr));
}

void PhysicsWorld2D::ForgetCollider(Collider2D* c) { pairs_.Forget(c); }

// ---- query trees ----

void PhysicsWorld2D::UpdateTreeMembership(Collider2D* c) {
    // A collider can be found by queries if it has fixtures and its body is enabled. Call this
    // after a change to either of these, to the layer or to the trigger flag.
    const bool in = !c->fixtures_.empty() && c->body_ && c->body_->IsEnabled();
    // Two trees per layer: the even key holds solid colliders and the odd one triggers. Layer 3
    // gives key 6 when solid and 7 when a trigger, and -1 means no tree at all.
    const int key = in ? c->layer_ * 2 + (c->isTrigger_ ? 1 : 0) : -1;
    if (key == c->treeKey_) return;
    TreeRemove(c);
    if (key < 0) return;
    LayerQueryTree& t = trees_[static_cast<std::size_t>(key)];
    t.Insert(c);
    c->treeKey_ = key;
    const uint32_t bit = 1u << c->layer_;
    if (c->isTrigger_) {
        triggerLayers_ |= bit;
    } else {
        solidLayers_ |= bit;
    }
}

void PhysicsWorld2D::TreeRemove(Collider2D* c) {
    if (c->treeKey_ < 0) return;
    const int key = c->treeKey_;
    LayerQueryTree& t = trees_[static_cast<std::size_t>(key)];
    t.Remove(c);
    c->treeKey_ = -1;
    if (t.empty()) {
        // The layer and kind are taken from the stored key, not from the collider, whose layer or
        // trigger flag may already have its new value. The bit is cleared just when the last
        // collider has left, as others may still share the tree.
        const uint32_t bit = 1u << (key / 2);
        if (key % 2) {
            triggerLayers_ &= ~bit;
        } else {
            solidLayers_ &= ~bit;
        }
    }
}

void PhysicsWorld2D::TreeRefresh(Collider2D* c) {
    if (c->treeKey_ >= 0) trees_[static_cast<std::size_t>(c->treeKey_)].Refresh(c);
}

// ---- settings ----

Vector2 PhysicsWorld2D::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

// A value that is not finite is refused because it would spread into the velocities and positions
// of the bodies.
void PhysicsWorld2D::SetGravity(Vector2 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        Debug::LogError("Physics2D: gravity is not a finite number; kept the old one");
        return;
    }
    world_->SetGravity({g.x, g.y});
    // Box2D does not apply gravity to sleeping bodies, so without this a resting body would stay
    // where it is under the new gravity.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// Box2D keeps the contacts it has already accepted; Refilter marks those of a fixture to be put to
// the contact filter again, so that a changed matrix also affects colliders that are close to each
// other now.
void PhysicsWorld2D::RefilterLayer(int a, int b) {
    for (Collider2D* c : colliders_) {
        if (c->layer_ != a && c->layer_ != b) continue;
        for (b2Fixture* f : c->fixtures_) f->Refilter();
    }
}

// Row a holds in bit b whether layers a and b collide, and both rows are changed so that the
// matrix stays symmetric. Example: ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row
// 5.
void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Debug::LogError("Physics2D.IgnoreLayerCollision: layers must be between 0 and 31 (got " + std::to_string(a) + ", " +
                        std::to_string(b) + ")");
        return;
    }
    const uint32_t before = matrix_[static_cast<std::size_t>(a)];
    if (ignore) {
        matrix_[static_cast<std::size_t>(a)] &= ~(1u << b);
        matrix_[static_cast<std::size_t>(b)] &= ~(1u << a);
    } else {
        matrix_[static_cast<std::size_t>(a)] |= 1u << b;
        matrix_[static_cast<std::size_t>(b)] |= 1u << a;
    }
    // Thanks to the symmetry one row is enough to see whether anything changed. The refilter walks
    // through all colliders, so it is skipped when the pair already had this setting.
    if (before != matrix_[static_cast<std::size_t>(a)]) RefilterLayer(a, b);
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return ((matrix_[static_cast<std::size_t>(a)] >> b) & 1u) == 0;
}

uint32_t PhysicsWorld2D::GetLayerCollisionMask(int layer) const {
    return ValidLayer(layer) ? matrix_[static_cast<std::size_t>(layer)] : 0u;
}

// Goes pair by pair through IgnoreLayerCollision, so the other layers' rows follow and just the
// pairs that change are refiltered. Example: mask 5, binary 101, lets the layer collide with
// layers 0 and 2 and ignore the other thirty.
void PhysicsWorld2D::SetLayerCollisionMask(int layer, uint32_t mask) {
    if (!ValidLayer(layer)) {
        Debug::LogError("Physics2D.SetLayerCollisionMask: layer must be between 0 and 31 (got " + std::to_string(layer) + ")");
        return;
    }
    for (int other = 0; other < kLayerCount; ++other) IgnoreLayerCollision(layer, other, ((mask >> other) & 1u) == 0);
}

// ---- the step ----

void PhysicsWorld2D::OnFixedStep() { Step(Time::fixedDeltaTime); }

void PhysicsWorld2D::Step(float dt) {
    // Written as not greater than zero so that a NaN is rejected too. A step asked for from inside
    // a callback is ignored, because the pairs of the previous step are still being delivered.
    if (!(dt > 0.0f) || !std::isfinite(dt) || delivering_) return;
    lastDt_ = dt;
    // The order matters: bodies must exist before transforms are carried into them, joints are
    // created once the bodies stand at their current places, and the start poses are taken after
    // all of this, directly before Box2D moves anything.
    FlushPending();
    PreStep();
    MakeWaitingJoints();
    RecordStarts();
    world_->Step(dt, Physics2D::velocityIterations, Physics2D::positionIterations);
    ++stepCount_;
    PostStep(dt);
    CheckJointBreaks(dt);
    Deliver();
}

void PhysicsWorld2D::SyncTransforms() {
    // Does nothing inside a callback, where structural changes are still held back.
    if (delivering_) return;
    FlushPending();
    PreStep();
    MakeWaitingJoints();
}

void PhysicsWorld2D::PreStep() {
    const uint64_t layerChanges = ObjectLayer::changeCount();
    if (layerChanges != seenLayerChanges_) {
        // The layer of some body's object changed: look at every body (and its transform).
        seenLayerChanges_ = layerChanges;
        for (Rigidbody2D* rb : syncQueue_) {
            if (rb) rb->syncQueued_ = false;
        }
        syncQueue_.clear();
        for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->PreStepSync();
        // Bodies that cannot follow their transform's changes are looked at every step.
        for (Rigidbody2D* rb : bodies_) {
            if (!rb->observing_) QueueBodySync(rb);
        }
    } else if (!syncQueue_.empty()) {
        // Only the bodies whose transforms changed, in the order of the list of bodies (the
        // order of their teleports reaches Box2D's broad-phase).
        syncScratch_.clear();
        for (Rigidbody2D* rb : syncQueue_) {
            if (!rb) continue;
            // Cleared before the sync, so that a change made while syncing can put the body in the
            // queue again.
            rb->syncQueued_ = false;
            syncScratch_.push_back(rb);
        }
        syncQueue_.clear();
        std::sort(syncScratch_.begin(), syncScratch_.end(),
                  [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->listIndex_ < b->listIndex_; });
        for (Rigidbody2D* rb : syncScratch_) {
            // A negative index means that the body was taken out of the world by an earlier call
            // in this loop; its pointer stays in the scratch list, so the index tells.
            if (rb->listIndex_ >= 0) rb->PreStepSync();
        }
        for (Rigidbody2D* rb : syncScratch_) {
            if (rb->listIndex_ >= 0 && !rb->observing_) QueueBodySync(rb);
        }
    }
    for (std::size_t i = 0; i < looseColliders_.size(); ++i) looseColliders_[i]->PreStepSync();
}

void PhysicsWorld2D::MakeWaitingJoints() {
    for (std::size_t i = 0; i < waitingJoints_.size();) {
        Joint2D* j = waitingJoints_[i];
        if (j->TryCreate()) {
            RemoveWaitingJoint(j);  // swaps the last one into slot i
        } else {
            ++i;
        }
    }
}

void PhysicsWorld2D::RecordStarts() {
    // Must run before the loop, since it renumbers the slots and rebuilds the list the loop walks.
    if (stepHoles_ > 0) CompactStepBodies();
    bool bullet = false;
    for (const uint32_t i : writers_) {
        StepBody& s = stepBodies_[i];
        // Kinematic bodies are written back but not swept, so they need no start pose. For dynamic
        // ones the centre and angle from before the step are kept, because PostStep hands them to
        // the sweep after Box2D has moved the body.
        s.swept = s.dynamic;
        if (!s.swept) continue;
        const b2Body* b = s.body;
        if (b->IsBullet() && b->IsAwake()) bullet = true;
        s.startCenter = b->GetWorldCenter();
        s.startAngle = b->GetAngle();
    }
    // While a bullet is awake Box2D's own pass sweeps every body in the step instead.
    sweeps_->UseBox2DPass(bullet);
}

void PhysicsWorld2D::PostStep(float dt) {
    const bool sweep = !sweeps_->box2dPass();
    bool movedParents = false;
    // From the back: the sweep's put-backs reach Box2D's broad-phase in its body-list order.
    for (std::size_t k = writers_.size(); k-- > 0;) {
        StepBody& s = stepBodies_[writers_[k]];
        if (sweep && s.swept) sweeps_->Settle(s.body, s.startCenter, s.startAngle, dt);
        // The |= form makes the write happen for each body; a short-circuiting || would stop
        // writing after the first one that returned true.
        movedParents |= Rigidbody2D::WriteToTransform(s);
    }
    // A body written before its parent body was moved again by the parent's write: write it
    // once more (nested bodies are rare; normally no moved body has children).
    for (int pass = 0; pass < 8 && movedParents; ++pass) {
        bool again = false;
        for (const uint32_t i : writers_) {
            StepBody& s = stepBodies_[i];
            // A stamp that differs from the one seen at the last write means that the transform
            // has moved since, here through its parent. Chains of nested bodies may take several
            // passes; the loop ends at the first pass with nothing to do, and after eight at the
            // latest.
            if (s.transform->changeStamp() != s.seenStamp) {
                Rigidbody2D::WriteToTransform(s);
                again = true;
            }
        }
        if (!again) break;
    }
}

void PhysicsWorld2D::CheckJointBreaks(float dt) {
    // Box2D computes a joint's reaction force as impulse times inverse time step, so a step of
    // 0.02 s gives a factor of 50.
    const float invDt = 1.0f / dt;
    std::size_t first = breaks_.size();
    for (Joint2D* j : liveJoints_) {
        if (j->ShouldBreak(invDt)) breaks_.push_back(j);
    }
    // Joints are collected first and destroyed afterwards, so that liveJoints_ may shrink without
    // upsetting the loop that walks it. Starting at first leaves out entries that were in the list
    // before this check.
    for (std::size_t i = first; i < breaks_.size(); ++i) {
        Joint2D* j = breaks_[i];
        j->broken_ = true;
        j->DestroyJoint();
    }
}

// ---- callbacks ----

namespace {

// Sends `hook` (the physics hook numbered `hookId`) to every component of the object of `c`
// and, when its body lives on another object, of that object too. Inactive or dying objects get
// nothing; disabled components do. Components known to lack the hook (its empty default ran
// once) are skipped, and so are objects with no such component: calling them would do nothing.
// `alive()` tells whether both colliders still exist; it is asked before every call because a
// callback may destroy either object at once.
template <class Alive, class F>
void SendToColliderObjects(Collider2D* c, int hookId, Alive&& alive, F&& hook) {
    // The quick way out for most contacts: one bit per hook tells whether a listener is possible.
    if (((c->listenerHooks() >> hookId) & 1u) == 0) return;
    Rigidbody2D* rb = c->attachedRigidbody();
    GameObject* objects[2] = {c->gameObject(), nullptr};
    // The body's object is added when it differs from the collider's, so a component is not told
    // twice about one contact.
    if (rb && !c->onBodyObject()) objects[1] = rb->gameObject();
    for (GameObject* go : objects) {
        if (!go || !go->MayHavePhysicsHook(hookId) || !alive() || go->destroying() || !go->activeInHierarchy()) continue;
        // The size is read again on each round and components are reached by index, because a
        // callback may add or remove components and make iterators invalid.
        for (std::size_t i = 0; i < go->components().size(); ++i) {
            if (!alive()) return;
            Component* comp = go->components()[i].get();
            // The transform, the collider and its body never listen (they declare so).
            if (!comp->MayHavePhysicsHook(hookId) || comp->destroying()) continue;
            hook(*comp);
        }
    }
}

// Builds the contact as the receiver sees it. Example: with a on the left and b on the right the
// snapshot normal is (1, 0); the record for a gets (-1, 0) and the record for b gets (1, 0), so
// the normal points towards the receiver. The velocity is that of the incoming collider relative
// to the receiver. Without a snapshot, as on exit, the contact values keep their defaults.
Collision2D MakeCollision(Collider2D* receiver, Collider2D* incoming, const ContactPair2D::Snapshot* snap, bool receiverIsA) {
    Collision2D c;
    c.collider = incoming;
    c.otherCollider = receiver;
    c.rigidbody = incoming->attachedRigidbody();
    c.otherRigidbody = receiver->attachedRigidbody();
    c.gameObject = incoming->gameObject();
    if (snap) {
        // The snapshot runs from a to b: b's velocity relative to a, normal pointing a -> b.
        const float sign = receiverIsA ? 1.0f : -1.0f;
        c.relativeVelocity = {sign * snap->relativeVelocity.x, sign * snap->relativeVelocity.y};
        c.contactCount = snap->pointCount;
        for (int i = 0; i < snap->pointCount && i < 2; ++i) {
            auto& cp = c.contacts[static_cast<std::size_t>(i)];
            cp.point = {snap->points[i].x, snap->points[i].y};
            cp.normal = {-sign * snap->normal.x, -sign * snap->normal.y};
            cp.separation = snap->separations[i];
        }
    }
    return c;
}

}  // namespace

// Compares the present state of a pair with what was last reported and tells both sides about the
// difference. A pair that began and ended since the last delivery has count 0 and was not
// reported, so nothing is sent; one that parted and met again is still touching and sends nothing
// either.
void PhysicsWorld2D::DeliverPair(int index) {
    ContactPair2D& p = pairs_.at(index);
    p.dirty = false;
    if (!p.a || !p.b) return;
    const bool touching = p.count > 0;
    if (touching == p.reported) return;
    p.reported = touching;
    Collider2D* a = p.a;
    Collider2D* b = p.b;
    const bool sensor = p.sensor;
    // Copied because callbacks run while it is in use, and the pair's record may change under
    // them.
    const ContactPair2D::Snapshot snap = p.snapshot;
    // A collider that is freed drops its pairs (ForgetCollider), and no pair is made while
    // callbacks run, so the record itself tells whether both are still there.
    auto alive = [&] {
        const ContactPair2D& q = pairs_.at(index);
        return q.a == a && q.b == b;
    };
    if (sensor) {
        if (touching) {
            SendToColliderObjects(a, Component::kTriggerEnter2DHook, alive, [&](Component& c) { c.OnTriggerEnter2D(b); });
            // Asked here as well as inside the call, because SendToColliderObjects reads b's hook
            // bits before it makes its own first check.
            if (alive()) {
                SendToColliderObjects(b, Component::kTriggerEnter2DHook, alive, [&](Component& c) { c.OnTriggerEnter2D(a); });
            }
        } else {
            SendToColliderObjects(a, Component::kTriggerExit2DHook, alive, [&](Component& c) { c.OnTriggerExit2D(b); });
            if (alive()) {
                SendToColliderObjects(b, Component::kTriggerExit2DHook, alive, [&](Component& c) { c.OnTriggerExit2D(a); });
            }
        }
        return;
    }
    const ContactPair2D::Snapshot* s = touching ? &snap : nullptr;
    const int hookId = touching ? Component::kCollisionEnter2DHook : Component::kCollisionExit2DHook;
    // Each side's record is made when first needed: nothing runs between here and then that
    // could change what it holds, and most contacts have no listener at all.
    Collision2D forA, forB;
    bool madeA = false, madeB = false;
    auto recordForA = [&]() -> const Collision2D& {
        if (!madeA) forA = MakeCollision(a, b, s, true);
        madeA = true;
        return forA;
    };
    if (touching && Physics2D::HasCollisionObservers()) Physics2D::NotifyCollisionBegan(recordForA());
    if (!alive()) return;
    SendToColliderObjects(a, hookId, alive, [&](Component& c) {
        if (touching) {
            c.OnCollisionEnter2D(recordForA());
        } else {
            c.OnCollisionExit2D(recordForA());
        }
    });
    if (!alive()) return;
    auto recordForB = [&]() -> const Collision2D& {
        if (!madeB) forB = MakeCollision(b, a, s, false);
        madeB = true;
        return forB;
    };
    SendToColliderObjects(b, hookId, alive, [&](Component& c) {
        if (touching) {
            c.OnCollisionEnter2D(recordForB());
        } else {
            c.OnCollisionExit2D(recordForB());
        }
    });
}

void PhysicsWorld2D::Deliver() {
    pairs_.TakeDirty(deliveryPairs_);
    deliveryBreaks_.clear();
    // The swap leaves breaks_ empty for the next step and lets the two vectors reuse their
    // storage.
    deliveryBreaks_.swap(breaks_);
    if (deliveryPairs_.empty() && deliveryBreaks_.empty()) return;
    // While this is set, Request queues changes, and Step and SyncTransforms return at once, so
    // the Box2D world is not restructured through them under the loops below. It covers the joint
    // callbacks as well as the contacts.
    delivering_ = true;
    for (std::size_t i = 0; i < deliveryPairs_.size(); ++i) DeliverPair(deliveryPairs_[i]);
    for (std::size_t i = 0; i < deliveryBreaks_.size(); ++i) {
        Joint2D* j = deliveryBreaks_[i];
        if (!j) continue;
        // A joint that is freed is cleared from this list (ForgetJoint).
        auto alive = [&] { return deliveryBreaks_[i] == j; };
        GameObject* go = j->gameObject();
        if (go && !go->destroying() && go->MayHavePhysicsHook(Component::kJointBreak2DHook)) {
            for (std::size_t k = 0; k < go->components().size() && alive(); ++k) {
                Component* comp = go->components()[k].get();
                if (!comp->destroying() && comp->MayHavePhysicsHook(Component::kJointBreak2DHook)) comp->OnJointBreak2D(j);
            }
        }
        if (alive()) Destroy(j);  // a broken joint is gone for good
    }
    // Has to be cleared before FlushPending, which returns at once while it is set. Pairs are
    // released after all deliveries, so an index used by a callback's liveness test keeps its
    // meaning throughout.
    delivering_ = false;
    for (int idx : deliveryPairs_) pairs_.ReleaseIfDone(idx);
    deliveryPairs_.clear();
    deliveryBreaks_.clear();
    FlushPending();
}

// ---- queries ----

uint32_t PhysicsWorld2D::QueryLayers(uint32_t layerMask, bool hitTriggers, bool& anyTrigger) const {
    // Drops layers that hold nothing to find. Example: mask 111 with solid colliders on layer 0
    // and triggers on layer 2 gives 101 when triggers count and 001 when they do not. A result of
    // 0 means the query can end without searching.
    anyTrigger = hitTriggers && (layerMask & triggerLayers_) != 0;
    return layerMask & (solidLayers_ | (hitTriggers ? triggerLayers_ : 0u));
}

namespace {

// A segment's length and direction, worked out only when asked for: most casts of a step
// (short sweeps that meet nothing) need neither.
struct LazySegment {
    b2Vec2 d{0, 0};
    float lengthSquared = 0.0f;
    // Negative means not computed yet; a real length is zero or more.
    float length_ = -1.0f;
    b2Vec2 dir_{0, 0};
    bool dirMade = false;

    explicit LazySegment(b2Vec2 delta) : d(delta), lengthSquared(delta.x * delta.x + delta.y * delta.y) {}
    float length() {
        if (length_ < 0.0f) length_ = std::sqrt(lengthSquared);
        return length_;
    }
    /// length() > b2_epsilon, without the root when the answer is plain.
    bool longerThanEpsilon() {
        constexpr float kSurelyLonger = 4.0f * b2_epsilon * b2_epsilon;  // its root is 2 epsilon
        return lengthSquared >= kSurelyLonger || length() > b2_epsilon;
    }
    // Stays (0, 0) for a segment of zero length, which avoids a division by zero.
    b2Vec2 dir() {
        if (!dirMade) {
            const float len = length();
            if (len > 0.0f) dir_ = (1.0f / len) * d;
            dirMade = true;
        }
        return dir_;
    }
};

// Nearest hit of a segment in one tree (b2DynamicTree::RayCast callback).
struct NearestRayCast {
    const LayerQueryTree* tree = nullptr;
    LazySegment* segment = nullptr;
    bool startInside = true;
    Collider2D* best = nullptr;
    float fraction = 1.0f;
    b2Vec2 normal{0, 0};

    // The return value steers Box2D's tree search: 0 ends it, a negative value skips this fixture,
    // and a positive one shortens the ray to that fraction. The inside test comes first because
    // Box2D's own ray cast does not report a circle or polygon that contains the start.
    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        b2Fixture* f = tree->FixtureOf(proxy);
        if (startInside && f->TestPoint(input.p1)) {
            best = ColliderOf(f);
            fraction = 0.0f;
            normal = -segment->dir();
            return 0.0f;  // nothing can be nearer
        }
        b2RayCastOutput out;
        if (!f->RayCast(&out, input, 0)) return -1.0f;
        // The test for no best yet lets in a hit at exactly the end of the segment, whose fraction
        // of 1 is not below the starting value of 1.
        if (out.fraction < fraction || !best) {
            best = ColliderOf(f);
            fraction = out.fraction;
            normal = out.normal;
        }
        return out.fraction;
    }
};

// Containment test of one point (b2DynamicTree::Query callback).
struct PointQuery {
    const LayerQueryTree* tree = nullptr;
    b2Vec2 point{0, 0};
    std::span<Collider2D*> results;
    int* count = nullptr;

    // Returning true goes on with the search and false ends it. A collider may have several
    // fixtures, so it is looked up in the results first. There must be room for one more entry on
    // arrival, because the result is written before the count is tested.
    bool QueryCallback(int32 proxy) {
        b2Fixture* f = tree->FixtureOf(proxy);
        if (!f->TestPoint(point)) return true;
        Collider2D* c = ColliderOf(f);
        for (int i = 0; i < *count; ++i) {
            if (results[static_cast<std::size_t>(i)] == c) return true;
        }
        results[static_cast<std::size_t>((*count)++)] = c;
        return *count < static_cast<int>(results.size());
    }
};

// All hits of a ray, nearest first, one per collider, keeping the nearest results.size().
struct AllRayCast {
    const LayerQueryTree* tree = nullptr;
    b2Vec2 dir{0, 0};
    bool startInside = true;
    std::span<RaycastHit2D> results;
    int count = 0;

    // While there is room the ray keeps its length. Once the list is full, hits beyond the
    // farthest one kept are of no use: with two places holding 0.2 and 0.6 the ray is cut at 0.6.
    // The results must not be empty, which RaycastAll checks.
    float Limit(float maxFraction) const {
        return count == static_cast<int>(results.size()) ? results[static_cast<std::size_t>(count - 1)].fraction : maxFraction;
    }

    void Insert(Collider2D* c, float fraction, b2Vec2 n) {
        // A collider made of several fixtures keeps its nearest hit: a farther one is ignored, and
        // for a nearer one the old entry is taken out and inserted again at its new place.
        for (int i = 0; i < count; ++i) {
            if (results[static_cast<std::size_t>(i)].collider != c) continue;
            if (results[static_cast<std::size_t>(i)].fraction <= fraction) return;
            for (int k = i; k + 1 < count; ++k) results[static_cast<std::size_t>(k)] = results[static_cast<std::size_t>(k + 1)];
            --count;
            break;
        }
        const int cap = static_cast<int>(results.size());
        if (count == cap && results[static_cast<std::size_t>(cap - 1)].fraction <= fraction) return;
        // Insertion from the back, where a full list loses its last entry. Example: three places
        // hold 0.2, 0.5, 0.9 and 0.4 arrives; 0.5 moves over 0.9 and 0.4 takes the middle, giving
        // 0.2, 0.4, 0.5.
        int at = count < cap ? count : cap - 1;
        while (at > 0 && results[static_cast<std::size_t>(at - 1)].fraction > fraction) {
            results[static_cast<std::size_t>(at)] = results[static_cast<std::size_t>(at - 1)];
            --at;
        }
        RaycastHit2D& h = results[static_cast<std::size_t>(at)];
        h = RaycastHit2D{};
        h.collider = c;
        h.fraction = fraction;
        h.normal = {n.x, n.y};
        if (count < cap) ++count;
    }

    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        b2Fixture* f = tree->FixtureOf(proxy);
        if (startInside && f->TestPoint(input.p1)) {
            Insert(ColliderOf(f), 0.0f, -dir);
        } else {
            b2RayCastOutput out;
            if (!f->RayCast(&out, input, 0)) return -1.0f;
            Insert(ColliderOf(f), out.fraction, out.normal);
        }
        return Limit(input.maxFraction);
    }
};

// Colliders overlapping a circle (b2DynamicTree::Query callback), exact against each shape.
struct CircleQuery {
    const LayerQueryTree* tree = nullptr;
    b2CircleShape circle;
    std::span<Collider2D*> results;
    int* count = nullptr;

    bool QueryCallback(int32 proxy) {
        b2Fixture* f = tree->FixtureOf(proxy);
        Collider2D* c = ColliderOf(f);
        for (int i = 0; i < *count; ++i) {
            if (results[static_cast<std::size_t>(i)] == c) return true;
        }
        // Measures between the bare shapes and adds the radii by hand, so that the polygon skin is
        // not counted. Example: a query radius of 0.5 and a circle collider of radius 1 whose
        // centres are 1.5 apart just touch, and that counts as overlapping. The query circle is
        // already in world coordinates, hence the identity transform.
        b2DistanceInput in;
        in.proxyA.Set(&circle, 0);
        in.proxyB.Set(f->GetShape(), 0);
        in.transformA.SetIdentity();
        in.transformB = f->GetBody()->GetTransform();
        in.useRadii = false;
        b2SimplexCache cache;
        // Zero tells b2Distance that there is no earlier result to start from; the rest of the
        // cache is not initialised.
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        if (out.distance > circle.m_radius + CoreRadius(f->GetShape())) return true;
        results[static_cast<std::size_t>((*count)++)] = c;
        return *count < static_cast<int>(results.size());
    }
};

// Visits the set bits from the lowest up. Example: 10100 calls f with 2, then clearing the lowest
// bit leaves 10000 and f gets 4.
template <class F>
void ForEachLayer(uint32_t layers, F&& f) {
    while (layers) {
        const int layer = std::countr_zero(layers);
        layers &= layers - 1;
        f(layer);
    }
}

}  // namespace

// A layer is in the mask if either of its trees has colliders, so the other may be empty and the
// search function has to check for that.
template <class F>
void PhysicsWorld2D::SearchTrees(uint32_t layers, bool anyTrigger, F&& search) {
    ForEachLayer(layers, [&](int layer) {
        search(tree(layer, false));
        if (anyTrigger) search(tree(layer, true));
    });
}

template <class Q>
void PhysicsWorld2D::QueryBox(uint32_t layers, bool anyTrigger, const b2AABB& box, Q& q) {
    SearchTrees(layers, anyTrigger, [&](LayerQueryTree& t) {
        // A full result list ends the work here, because the callbacks write an entry before they
        // look at the space left.
        if (t.empty() || *q.count >= static_cast<int>(q.results.size())) return;
        t.SyncMoving(stepCount_);
        q.tree = &t;
        t.tree().Query(&q, box);
    });
}

RaycastHit2D PhysicsWorld2D::Linecast(Vector2 start, Vector2 end, uint32_t layerMask, bool hitTriggers,
                                      bool startInColliders) {
    RaycastHit2D hit;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y)) return hit;
    bool anyTrigger = false;
    const uint32_t layers = QueryLayers(layerMask, hitTriggers, anyTrigger);
    if (!layers) return hit;
    const b2Vec2 p1(start.x, start.y), p2(end.x, end.y);
    const b2Vec2 d = p2 - p1;
    LazySegment segment(d);
    NearestRayCast cast;
    cast.segment = &segment;
    cast.startInside = startInColliders;
    // Box2D's tree ray cast asserts that the segment has a length, so a very short one is handled
    // as a point test instead.
    const bool isLong = segment.longerThanEpsilon();
    auto search = [&](LayerQueryTree& t) {
        if (t.empty() || (cast.best && cast.fraction == 0.0f)) return;
        t.SyncMoving(stepCount_);
        cast.tree = &t;
        if (isLong) {
            b2RayCastInput in;
            in.p1 = p1;
            in.p2 = p2;
            // The nearest hit so far limits the search in the next tree, so the result is the
            // nearest over all layers whatever the order of the trees.
            in.maxFraction = cast.fraction;
            t.tree().RayCast(&cast, in);
        } else if (startInColliders) {
            // A zero-length cast can only find what contains its start.
            Collider2D* found = nullptr;
            int count = 0;
            PointQuery q{&t, p1, std::span<Collider2D*>(&found, 1), &count};
            b2AABB box;
            box.lowerBound = p1;
            box.upperBound = p1;
            t.tree().Query(&q, box);
            if (found) {
                cast.best = found;
                cast.fraction = 0.0f;
                cast.normal.SetZero();
            }
        }
    };
    SearchTrees(layers, anyTrigger, search);
    if (!cast.best) return hit;
    hit.collider = cast.best;
    hit.fraction = cast.fraction;
    // The length is worked out here, after a hit is certain. Example: a segment from (0, 0) to (4,
    // 0) hit at fraction 0.25 gives distance 1 and point (1, 0).
    hit.distance = cast.fraction * segment.length();
    const b2Vec2 at = p1 + cast.fraction * d;
    hit.point = {at.x, at.y};
    hit.normal = {cast.normal.x, cast.normal.y};
    return hit;
}

int PhysicsWorld2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, std::span<RaycastHit2D> results,
                               uint32_t layerMask, bool hitTriggers, bool startInColliders) {
    // Cleared before the argument checks, so entries that are not filled are empty hits even when
    // the call returns 0 early.
    for (RaycastHit2D& r : results) r = RaycastHit2D{};
    if (results.empty() || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(direction.x) ||
        !std::isfinite(direction.y) || std::isnan(distance) || distance < 0.0f) {
        return 0;
    }
    const float dirLen = direction.magnitude();
    if (dirLen <= 0.0f) return 0;
    bool anyTrigger = false;
    const uint32_t layers = QueryLayers(layerMask, hitTriggers, anyTrigger);
    if (!layers) return 0;
    const b2Vec2 dir(direction.x / dirLen, direction.y / dirLen);
    // An infinite distance is allowed and is cut to 10000 here, since an infinite end point could
    // not be cast.
    const float length = std::min(distance, kLongRay);
    const b2Vec2 p1(origin.x, origin.y);
    const b2Vec2 p2 = p1 + length * dir;
    AllRayCast cast;
    cast.dir = dir;
    cast.startInside = startInColliders;
    cast.results = results;
    auto search = [&](LayerQueryTree& t) {
        if (t.empty()) return;
        t.SyncMoving(stepCount_);
        cast.tree = &t;
        const float limit = cast.Limit(1.0f);
        if (cast.count == static_cast<int>(results.size()) && limit == 0.0f) return;
        if (length > b2_epsilon) {
            b2RayCastInput in;
            in.p1 = p1;
            in.p2 = p2;
            in.maxFraction = limit;
            t.tree().RayCast(&cast, in);
        } else if (startInColliders) {
            Collider2D* found[8];
            int count = 0;
            PointQuery q{&t, p1, std::span<Collider2D*>(found, 8), &count};
            b2AABB box;
            box.lowerBound = p1;
            box.upperBound = p1;
            t.tree().Query(&q, box);
            for (int i = 0; i < count; ++i) cast.Insert(found[i], 0.0f, -dir);
        }
    };
    SearchTrees(layers, anyTrigger, search);
    for (int i = 0; i < cast.count; ++i) {
        RaycastHit2D& h = results[static_cast<std::size_t>(i)];
        float dist = h.fraction * length;
        if (length >= kLongRay && h.fraction > 0.0f) {
            // Re-measure over a short segment: a fraction of a very long ray is coarse.
            const float reach = dist * 1.001f + 1.0f;
            b2RayCastInput in;
            in.p1 = p1;
            in.p2 = p1 + reach * dir;
            in.maxFraction = 1.0f;
            for (b2Fixture* f : h.collider->fixtures_) {
                b2RayCastOutput out;
                if (f->RayCast(&out, in, 0) && out.fraction * reach < dist + 1.0f) {
                    dist = std::min(dist, out.fraction * reach);
                    h.normal = {out.normal.x, out.normal.y};
                }
            }
        }
        h.distance = dist;
        // The fraction refers to the length that was really cast: with an infinite distance, a hit
        // at 5 units gives 5 / 10000 = 0.0005.
        h.fraction = length > 0.0f ? dist / length : 0.0f;
        const b2Vec2 at = p1 + dist * dir;
        h.point = {at.x, at.y};
    }
    return cast.count;
}

// The tree is searched with the square around the circle, and CircleQuery then does the exact
// test, so shapes near the corners of the square are sorted out. A radius of 0 is accepted, a
// negative one finds nothing.
int PhysicsWorld2D::OverlapCircle(Vector2 point, float radius, std::span<Collider2D*> results, uint32_t layerMask,
                                  bool hitTriggers) {
    for (Collider2D*& r : results) r = nullptr;
    if (results.empty() || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius) || radius < 0.0f) {
        return 0;
    }
    bool anyTrigger = false;
    const uint32_t layers = QueryLayers(layerMask, hitTriggers, anyTrigger);
    int count = 0;
    CircleQuery q;
    q.circle.m_p = {point.x, point.y};
    q.circle.m_radius = radius;
    q.results = results;
    q.count = &count;
    b2AABB box;
    box.lowerBound = {point.x - radius, point.y - radius};
    box.upperBound = {point.x + radius, point.y + radius};
    QueryBox(layers, anyTrigger, box, q);
    return count;
}

// The search box has no size, which still finds the tree entries around the point; PointQuery then
// tests the real shapes.
int PhysicsWorld2D::OverlapPoint(Vector2 point, std::span<Collider2D*> results, uint32_t layerMask, bool hitTriggers) {
    for (Collider2D*& r : results) r = nullptr;
    if (results.empty() || !std::isfinite(point.x) || !std::isfinite(point.y)) return 0;
    bool anyTrigger = false;
    const uint32_t layers = QueryLayers(layerMask, hitTriggers, anyTrigger);
    int count = 0;
    PointQuery q{nullptr, {point.x, point.y}, results, &count};
    b2AABB box;
    box.lowerBound = q.point;
    box.upperBound = q.point;
    QueryBox(layers, anyTrigger, box, q);
    return count;
}

// ---- state ----

int PhysicsWorld2D::bodyCount() const { return world_->GetBodyCount() - 1; }  // not the ground anchor

int PhysicsWorld2D::jointCount() const { return world_->GetJointCount(); }

void PhysicsWorld2D::DebugDraw(IPhysicsDebugDraw& draw) const {
    const Color staticColor(0.5f, 0.9f, 0.5f), kinematicColor(0.5f, 0.5f, 0.9f), dynamicColor(0.9f, 0.7f, 0.7f),
        sleepingColor(0.6f, 0.6f, 0.6f), triggerColor(0.9f, 0.9f, 0.3f), jointColor(0.5f, 0.8f, 0.8f);
    Vector2 verts[b2_maxPolygonVertices];
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled() || b == ground_) continue;
        const b2Transform& xf = b->GetTransform();
        Color base = staticColor;
        if (b->GetType() == b2_kinematicBody) base = kinematicColor;
        if (b->GetType() == b2_dynamicBody) base = b->IsAwake() ? dynamicColor : sleepingColor;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // The trigger colour wins over the colour chosen from the body's type and sleep state.
            const Color color = f->IsSensor() ? triggerColor : base;
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_circle: {
                    const auto* c = static_cast<const b2CircleShape*>(s);
                    const b2Vec2 center = b2Mul(xf, c->m_p);
                    draw.DrawCircle({center.x, center.y}, c->m_radius, color);
                    // The line from the centre to the rim makes the rotation of a circle visible,
                    // which the outline alone cannot show.
                    if (b->GetType() != b2_staticBody) {
                        const b2Vec2 rim = center + c->m_radius * xf.q.GetXAxis();
                        draw.DrawSegment({center.x, center.y}, {rim.x, rim.y}, color);
                    }
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* p = static_cast<const b2PolygonShape*>(s);
                    for (int i = 0; i < p->m_count; ++i) {
                        const b2Vec2 v = b2Mul(xf, p->m_vertices[i]);
                        verts[i] = {v.x, v.y};
                    }
                    draw.DrawPolygon(std::span<const Vector2>(verts, static_cast<std::size_t>(p->m_count)), color);
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* e = static_cast<const b2EdgeShape*>(s);
                    const b2Vec2 v1 = b2Mul(xf, e->m_vertex1), v2 = b2Mul(xf, e->m_vertex2);
                    draw.DrawSegment({v1.x, v1.y}, {v2.x, v2.y}, color);
                    break;
                }
                default: break;
            }
        }
    }
    for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext()) {
        const b2Body* ba = j->GetBodyA();
        const b2Body* bb = j->GetBodyB();
        if (!ba->IsEnabled() || !bb->IsEnabled()) continue;
        const b2Vec2 pa = j->GetAnchorA(), pb = j->GetAnchorB();
        draw.DrawSegment({ba->GetPosition().x, ba->GetPosition().y}, {pa.x, pa.y}, jointColor);
        draw.DrawSegment({pa.x, pa.y}, {pb.x, pb.y}, jointColor);
        // The ground body sits at the origin and stands for no object, so a line from it would
        // cross the scene without meaning.
        if (bb != ground_) draw.DrawSegment({bb->GetPosition().x, bb->GetPosition().y}, {pb.x, pb.y}, jointColor);
    }
}

}  // namespace engine
