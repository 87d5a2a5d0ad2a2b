#pragma once
#include <box2d/b2_math.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/IEngineSystem.h"
#include "engine/core/Vector2.h"
#include "engine/physics/ColliderShapeBuffer.h"
#include "engine/physics/ContactPairTable.h"
#include "engine/physics/LayerQueryTree.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;
struct b2AABB;

namespace engine {

class Engine;
class Collider2D;
class ContactRecorder2D;
class ContinuousCollision2D;
class IPhysicsDebugDraw;
class Joint2D;
class PhysicsComponent2D;
class Rigidbody2D;
class Transform;

/// The physics world of one running game: a Box2D world stepped at the fixed step, plus the
/// per-layer query trees and the callback delivery. Game code reaches it through Physics2D.
///
/// Each physics step (the engine's OnFixedStep, after the components' FixedUpdate):
///  1. joints waiting to be made are made; bodies and colliders whose transform, scale, parent
///     or layer changed are brought up to date;
///  2. Box2D steps (velocity iterations and position iterations as set in Physics2D);
///  3. in one walk over the bodies, each body that moved fast enough to tunnel is put back at
///     its first impact with a fixed shape (ContinuousCollision2D), and each moved body writes
///     its pose into its transform;
///  4. joints over their break limits break;
///  5. trigger and collision enter/exit callbacks, then joint breaks, are delivered to every
///     component of the objects involved; structural changes made by those callbacks are
///     queued and applied when delivery ends.
class PhysicsWorld2D final : public IEngineSystem {
public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld2D(Engine* engine);
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    Engine* engine() const { return engine_; }

    void OnFixedStep() override;
    /// One physics step of `dt` seconds (what each fixed step runs).
    void Step(float dt);
    /// Applies queued changes and moves bodies and colliders to their transforms now
    /// (otherwise done at the start of each step).
    void SyncTransforms();

    Vector2 gravity() const;
    void SetGravity(Vector2 g);

    /// Layer collision matrix: whether colliders on layers `a` and `b` collide (default all).
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    uint32_t GetLayerCollisionMask(int layer) const;
    void SetLayerCollisionMask(int layer, uint32_t mask);

    // ---- queries (see Physics2D for the promises) ----
    RaycastHit2D Linecast(Vector2 start, Vector2 end, uint32_t layerMask, bool hitTriggers, bool startInColliders);
    int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::span<RaycastHit2D> results, uint32_t layerMask,
                   bool hitTriggers, bool startInColliders);
    int OverlapCircle(Vector2 point, float radius, std::span<Collider2D*> results, uint32_t layerMask, bool hitTriggers);
    int OverlapPoint(Vector2 point, std::span<Collider2D*> results, uint32_t layerMask, bool hitTriggers);
    void DebugDraw(IPhysicsDebugDraw& draw) const;

    // ---- state, for tools and tests ----
    /// Bodies in the Box2D world (Rigidbody2Ds and the static bodies of lone colliders).
    int bodyCount() const;
    int jointCount() const;
    /// Collider pairs touching now (or until the next delivery).
    int touchingPairCount() const { return pairs_.liveCount(); }
    bool IsTouching(const Collider2D* a, const Collider2D* b) const { return pairs_.IsTouching(a, b); }
    uint64_t stepCount() const { return stepCount_; }
    /// True while callbacks are being delivered (structural changes are queued then).
    bool deliveringCallbacks() const { return delivering_; }
    /// Structural changes waiting for the end of the callbacks.
    int pendingChangeCount() const;
    b2World& box2d() { return *world_; }

    // ---- internal: used by the physics components ----
    void Join(PhysicsComponent2D* c);
    void Leave(PhysicsComponent2D* c);
    void Request(PhysicsComponent2D* c);
    b2Body* groundBody() const { return ground_; }
    ColliderShapeBuffer& shapeScratch() { return scratch_; }
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    /// Something the step reads of `rb` (its transform's pose or scale) may have changed: the
    /// next step looks at it (otherwise only a new layer on some object makes it look at all).
    void QueueBodySync(Rigidbody2D* rb);
    /// The body of `rb` was made, enabled, disabled or changed type: whether the step writes its
    /// pose back is kept beside the list of bodies.
    void NoteBodyState(Rigidbody2D* rb);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    /// A "loose" collider is checked on its own each step (a static one, one on a child of its
    /// body, one waiting for a body); the others are checked through their Rigidbody2D.
    void SetLoose(Collider2D* c, bool loose);
    /// Puts `c` into (or takes it out of) the query tree of its layer and kind, as it now is.
    void UpdateTreeMembership(Collider2D* c);
    void TreeRemove(Collider2D* c);
    void TreeRefresh(Collider2D* c);
    void ForgetCollider(Collider2D* c);
    void AddWaitingJoint(Joint2D* j);
    void RemoveWaitingJoint(Joint2D* j);
    void AddLiveJoint(Joint2D* j);
    void RemoveLiveJoint(Joint2D* j);
    void ForgetJoint(Joint2D* j);
    /// Step length used for reaction forces (the last step's).
    float lastStep() const { return lastDt_; }

    /// What the step needs of each body, in the order the bodies were made: Box2D's body list
    /// holds them newest first, so a walk from the back meets them in its order. Entries of
    /// bodies that went are blanked, and closed up at the next step. One cache line each: the
    /// walks over the bodies read nothing else of a body that did not move.
    struct alignas(64) StepBody {
        Rigidbody2D* rb = nullptr;
        b2Body* body = nullptr;
        Transform* transform = nullptr;  // the body's object's
        /// The transform's change stamp when the body last wrote or read its pose.
        uint64_t seenStamp = ~uint64_t{0};
        b2Vec2 lastPos{0, 0};  // the pose last written into or read from the transform
        float lastAngle = 0.0f;
        b2Vec2 startCenter{0, 0};
        float startAngle = 0.0f;
        bool swept = false;  // a dynamic body in the world when the step began
        // An enabled, non-static body: the write-back skips the rest (the level maps that are
        // not shown hold a thousand disabled pin bodies) without reading each one.
        bool writes = false;
        bool dynamic = false;  // a dynamic body (the others are not swept)
        /// The body follows the transform's changes (its observer); then `stale` tells whether the
        /// transform changed since `seenStamp` without reading the transform.
        bool observed = false;
        bool stale = false;
    };
    /// The entry of a body that exists.
    StepBody& stepBody(const Rigidbody2D* rb);

private:
    void FlushPending();
    void MakeWaitingJoints();
    void PreStep();
    /// Before Box2D's step: where each dynamic body starts, for the tunnelling sweep.
    void RecordStarts();
    /// After it: the sweep's put-backs and the pose write-back, one walk over the bodies.
    void PostStep(float dt);
    void CompactStepBodies();
    void CheckJointBreaks(float dt);
    void Deliver();
    void DeliverPair(int index);
    LayerQueryTree& tree(int layer, bool trigger) { return trees_[static_cast<std::size_t>(layer * 2 + (trigger ? 1 : 0))]; }
    uint32_t QueryLayers(uint32_t layerMask, bool hitTriggers, bool& anyTrigger) const;
    /// Calls `search` with the solid tree of each layer in `layers`, and its trigger tree too
    /// when `anyTrigger`.
    template <class F>
    void SearchTrees(uint32_t layers, bool anyTrigger, F&& search);
    /// Runs the overlap query `q` over `box` in those trees until its results are full.
    template <class Q>
    void QueryBox(uint32_t layers, bool anyTrigger, const b2AABB& box, Q& q);
    void RefilterLayer(int a, int b);

    Engine* engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRecorder2D> recorder_;
    std::unique_ptr<ContinuousCollision2D> sweeps_;
    b2Body* ground_ = nullptr;
    std::array<uint32_t, kLayerCount> matrix_{};
    std::array<LayerQueryTree, kLayerCount * 2> trees_;
    uint32_t solidLayers_ = 0;    // layers whose solid tree has members
    uint32_t triggerLayers_ = 0;  // layers whose trigger tree has members
    ContactPairTable pairs_;
    std::vector<int> deliveryPairs_;
    std::vector<Joint2D*> breaks_;
    std::vector<Joint2D*> deliveryBreaks_;
    std::vector<PhysicsComponent2D*> members_;
    std::vector<PhysicsComponent2D*> pending_;
    std::vector<Rigidbody2D*> bodies_;
    /// Bodies whose transform changed since the last step (nullptr: one that went since).
    std::vector<Rigidbody2D*> syncQueue_;
    std::vector<Rigidbody2D*> syncScratch_;
    uint64_t seenLayerChanges_ = ~uint64_t{0};
    std::vector<StepBody> stepBodies_;
    /// The indices of the entries that write, in order: the walks skip the rest without
    /// reading them.
    std::vector<uint32_t> writers_;
    std::size_t stepHoles_ = 0;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> looseColliders_;
    std::vector<Joint2D*> liveJoints_;
    std::vector<Joint2D*> waitingJoints_;
    ColliderShapeBuffer scratch_;
    uint64_t stepCount_ = 0;
    float lastDt_ = 0.02f;
    bool delivering_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
