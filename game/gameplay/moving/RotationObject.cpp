/*
 * Turns a part with one tween sequence that Init builds from the current fields. Awake starts it,
 * and FixedUpdate rebuilds it when live tuning is on and a watched field differs from its last
 * seen copy.
 */
#include "game/gameplay/moving/RotationObject.h"

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/moving/MovingObject.h"

namespace Moving {

void RotationObject::Awake() {
    transformCache = transform();
    prevRotateAxis = rotateTo;
    prevDurationToRotate = durationToRotate;
    prevEase = moveEase;
    Init();
}

void RotationObject::Init() {
    // The old sequence must end first, or two would turn the same transform.
    rotateSeq_.Kill();
    rotateSeq_ = engine::Tweens::Sequence();
    rotateSeq_
        .Append(engine::TransformTweens::DOLocalRotate(transformCache, rotateTo, durationToRotate, true)
                    .SetEase(moveEase))
        .SetLink(*this);
    // Incremental starts each cycle where the last one ended: a z turn of 90 reaches 90, 180, then
    // 270 degrees.
    if (loop) rotateSeq_.SetLoops(-1, pingpong ? engine::LoopType::Yoyo : engine::LoopType::Incremental);
}

void RotationObject::FixedUpdate() {
    // Live tuning follows the same switch as the moving parts.
    if (!MovingObject::liveRetune) return;
    if (rotateTo == prevRotateAxis && durationToRotate == prevDurationToRotate && moveEase == prevEase) return;
    prevRotateAxis = rotateTo;
    prevDurationToRotate = durationToRotate;
    prevEase = moveEase;
    Init();
}

void RotationObject::OnDestroy() { rotateSeq_.Kill(); }

}  // namespace Moving
