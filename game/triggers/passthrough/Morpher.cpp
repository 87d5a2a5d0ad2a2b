/*
 * Replaces a passing ball with one made from another template and carries the velocity across. The
 * common pass and all checks come before the removal, so a zone that lacks its template or manager
 * leaves the ball in play.
 */
#include "game/triggers/passthrough/Morpher.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/BoardCues.h"

namespace Script::CustomTrigger {

void Morpher::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) {
    BallPassThroughBase::TriggerEnterByRaycast(host, position);
    if (!host) return;
    auto manager = PegfallManager::Instance;
    if (!manager || !willBeChangePrefab) {
        // When both are missing, the message names only the manager.
        engine::Debug::LogError("[Morpher] '" + gameObject()->name + "' cannot morph the ball: " +
                                (manager ? "willBeChangePrefab is not set" : "there is no PegfallManager"));
        return;
    }
    BoardCues::Raise(BoardCue::Kind::Modifier, position, 1.0f);
    // The velocity has to be copied before DestroyBall, since the old ball must not be read
    // afterwards. A ball without a rigid body hands on zero velocity.
    const engine::Vector2 velocity = host->cachedRigidBody2D ? host->cachedRigidBody2D->velocity() : engine::Vector2{};
    manager->DestroyBall(host);
    // The old ball may come back from the pool as the new one: use only the returned pointer now.
    DefaultNamespace::Ball* morphed = manager->InstantiateBall(position, false, willBeChangePrefab);
    if (morphed && morphed->cachedRigidBody2D) morphed->cachedRigidBody2D->SetVelocity(velocity);
}

}  // namespace Script::CustomTrigger
