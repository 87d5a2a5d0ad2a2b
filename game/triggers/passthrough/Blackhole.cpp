#include "game/triggers/passthrough/Blackhole.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/shared/BoardCues.h"

namespace Script::CustomTrigger {

void Blackhole::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) {
    if (!host || host->isPassingOnBlackHole) return;
    host->isPassingOnBlackHole = true;
    BoardCues::Raise(BoardCue::Kind::BlackHole, position);
    BallPassThroughBase::TriggerEnterByRaycast(host, position);
    engine::GameObject* exit = pareHole.get();
    if (!exit) {
        // Without an exit the ball just goes on; it still counts as having used its black hole.
        engine::Debug::LogError("[Blackhole] '" + gameObject()->name + "' has no pareHole; the ball passes through");
        return;
    }
    host->StartFallingIntoBlackHole(exit->transform()->position(), sinkingDuration);
}

}  // namespace Script::CustomTrigger
