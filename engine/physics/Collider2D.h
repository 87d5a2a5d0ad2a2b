#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/physics/ColliderFrame.h"
#include "engine/physics/PhysicsComponent2D.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Rigidbody2D;
struct ColliderShapeBuffer;

/// Base of the 2D colliders. A collider moves with the nearest Rigidbody2D on its object or a
/// parent; without one it is a static collider placed at its own transform (moving that
/// transform, or a parent's, moves it). Its shape follows the object's world scale. A collider
/// whose shape data is bad logs an error naming the object and stays out of the world until the
/// data is fixed; one shrunk to nothing by its scale leaves the world quietly until it grows.
class Collider2D : public PhysicsComponent2D {
public:
    ~Collider2D() override;

    /// A trigger reports overlaps (OnTriggerEnter2D / OnTriggerExit2D) and never pushes.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Shift of the shape in the object's local space.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 value);
    /// Mass per unit area, used when the body computes its mass from its colliders; >= 0.
    float density() const { return density_; }
    void SetDensity(float value);
    float friction() const { return material_.friction; }
    void SetFriction(float value);
    float bounciness() const { return material_.bounciness; }
    void SetBounciness(float value);
    PhysicsMaterial2D sharedMaterial() const { return material_; }
    void SetSharedMaterial(const PhysicsMaterial2D& material);

    /// The body this collider moves with, nullptr for a static collider or one not in the world.
    Rigidbody2D* attachedRigidbody() const { return attachedRb_; }
    /// Number of Box2D shapes it has in the world now (0 while disabled, invalid or shrunk away).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }
    /// Whether a world point lies inside one of its shapes (edges contain nothing).
    bool OverlapPoint(Vector2 point) const;
    /// Whether it touches `other` now (as of the last physics step).
    bool IsTouching(const Collider2D* other) const;
    /// The physics layer it was last seen on (its object's layer at the last step or rebuild).
    int physicsLayer() const { return layer_; }
    /// Internal: attached to a Rigidbody2D on its own object (the usual case).
    bool onBodyObject() const { return onBodyObject_; }
    /// Internal: the physics hooks (Component::kTriggerEnter2DHook...) that the objects this
    /// collider reports to may have: its own object's and, when its body lives on another
    /// object, that one's. Kept until some object's hooks change.
    std::uint8_t listenerHooks() const;

protected:
    // Colliders report contacts to the components beside them and never listen themselves.
    Collider2D() { DeclareNoPhysicsHooks(); }
    /// Checks the authored shape data; on failure writes what is wrong into `error`.
    virtual bool ValidateShape(std::string& error) const = 0;
    /// Appends this collider's Box2D shapes for `frame` (body space). Pieces made too small by
    /// the scale are left out.
    virtual void BuildShapes(const ColliderFrame& frame, ColliderShapeBuffer& out) const = 0;
    /// The shape data changed: rebuild (at once, or after the callbacks being delivered).
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;
    friend class Rigidbody2D;
    friend class LayerQueryTree;
    friend class ContactPairTable;

    void Reconcile() override;
    void OnWorldGone() override;

    void RemoveFromWorld();
    void DestroyFixtures();
    b2Body* EnsureOwnBody();
    void DestroyOwnBody();
    void DetachFromRigidbody();
    bool ComputeFrame(ColliderFrame& frame) const;
    void BuildFixtures();
    /// Gives the existing fixtures the shapes in `buf` when only their geometry differs;
    /// false when the pieces or their settings changed and the fixtures must be made anew.
    bool ReshapeInPlace(const b2FixtureDef& def, const ColliderShapeBuffer& buf);
    /// Start of each step for a loose collider: notices a new layer, a moved transform, a new
    /// scale or a new parent.
    void PreStepSync();
    /// Refilters and re-files the collider when its object's layer changed.
    void SyncLayer();
    /// Rebuilds the shapes when the object's scale or pose relative to the body changed.
    void SyncFrame();
    void UpdateLooseness();
    void ApplyMaterial();

    bool isTrigger_ = false;
    Vector2 offset_{};
    float density_ = 1.0f;
    PhysicsMaterial2D material_{};

    Rigidbody2D* attachedRb_ = nullptr;
    // listenerHooks() as last worked out, and for which body and epoch (0: to be worked out;
    // set so whenever the collider's body changes, so that a new body at an old address is
    // not mistaken for the old one).
    mutable std::uint64_t hooksEpoch_ = 0;
    mutable const Rigidbody2D* hooksRb_ = nullptr;
    mutable std::uint8_t hooks_ = 0;
    mutable bool hooksOnBody_ = false;
    b2Body* ownBody_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<int> proxies_;      // query-tree proxy of each fixture
    /// A contact pair this collider takes part in, with what Find needs kept next to it.
    struct PairRef {
        const Collider2D* other;
        int index;  // in the world's pair table
        bool sensor;
    };
    std::vector<PairRef> pairs_;
    ColliderFrame frame_{};
    uint64_t seenStamp_ = ~uint64_t{0};
    int layer_ = 0;
    int listIndex_ = -1;   // in the world's collider list
    int looseIndex_ = -1;  // in the world's list of colliders checked on their own
    int treeKey_ = -1;    // which query tree holds it (-1: none)
    int treeIndex_ = -1;  // its slot in that tree's member list
    bool shapeDirty_ = true;
    bool invalidLogged_ = false;
    bool onBodyObject_ = false;
};

}  // namespace engine
