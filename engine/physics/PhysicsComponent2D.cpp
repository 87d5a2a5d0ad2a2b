#include "engine/physics/PhysicsComponent2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

PhysicsComponent2D::~PhysicsComponent2D() {
    if (world_) world_->Leave(this);
}

void PhysicsComponent2D::OnEnable() {
    if (!world_) {
        PhysicsWorld2D* w = Physics2D::world();
        if (!w) return;  // no engine running: nothing to simulate
        w->Join(this);
    }
    world_->Request(this);
}

void PhysicsComponent2D::OnDisable() { RequestRebuild(); }
void PhysicsComponent2D::OnDestroy() { RequestRebuild(); }

bool PhysicsComponent2D::WantsToExist() const {
    const GameObject* go = gameObject();
    return go && !destroying() && !go->destroying() && isActiveAndEnabled();
}

void PhysicsComponent2D::RequestRebuild() {
    // Before its first OnEnable a component is not in any world; its settings apply then.
    if (world_) world_->Request(this);
}

}  // namespace engine
