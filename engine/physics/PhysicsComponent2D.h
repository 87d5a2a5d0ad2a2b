#pragma once
#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld2D;

/// Base of the components that own Box2D objects (Rigidbody2D, the colliders, the joints).
/// It ties them to the running game's physics world and sends every structural change (create,
/// rebuild, remove) through that world, which applies it at once, or right after the physics
/// callbacks when they are being delivered. Enabling, disabling and destroying the component or
/// its object all end up here.
class PhysicsComponent2D : public Component {
public:
    ~PhysicsComponent2D() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The physics world this component lives in (nullptr before it first woke up).
    PhysicsWorld2D* world() const { return world_; }

protected:
    PhysicsComponent2D() = default;
    /// Asks the world to bring this component's Box2D objects in line with its settings.
    void RequestRebuild();
    /// Wants to exist in the world: enabled, its object active, neither being destroyed.
    bool WantsToExist() const;
    /// The object's transform, remembered: the step reads it for every body and saves the walk
    /// through the object. An object keeps its one transform for life.
    Transform* cachedTransform() const {
        if (!transform_) transform_ = transform();
        return transform_;
    }

private:
    friend class PhysicsWorld2D;
    /// Makes the Box2D side match the component: creates, rebuilds or removes its objects.
    virtual void Reconcile() = 0;
    /// The world is going away: drop every Box2D pointer without touching the objects.
    virtual void OnWorldGone() = 0;

    PhysicsWorld2D* world_ = nullptr;
    mutable Transform* transform_ = nullptr;
    int memberIndex_ = -1;
    bool queued_ = false;
};

}  // namespace engine
