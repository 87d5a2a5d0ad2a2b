/*
 * Runs the common zone feedback, then either removes the ball or rescales it, depending on one
 * factor. A null ball still sets off the feedback but goes no further.
 */
#include "game/triggers/passthrough/BallModifier.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/BoardCues.h"

namespace Script::CustomTrigger {

void BallModifier::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) {
    BallPassThroughBase::TriggerEnterByRaycast(host, position);
    if (!host) return;
    BoardCues::Raise(BoardCue::Kind::Modifier, position, scaleModifier);
    // Only an exact 0 removes the ball; a factor of 0.01 still scales it. This branch returns even
    // without a manager, so a factor of 0 never reaches ScaleModify.
    if (scaleModifier == 0.0f) {
        if (PegfallManager::Instance) {
            PegfallManager::Instance->DestroyBall(host);
        } else {
            engine::Debug::LogError("[BallModifier] '" + gameObject()->name +
                                    "' cannot remove the ball: there is no PegfallManager");
        }
        return;
    }
    host->ScaleModify(scaleModifier, changeColorMat);
}

}  // namespace Script::CustomTrigger
