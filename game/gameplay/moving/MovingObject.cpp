/*
 * Moves a part with one looping tween sequence between its position at Awake and that position
 * plus an offset. Init rebuilds the sequence from the current fields, both at Awake and when live
 * tuning sees a change.
 */
#include "game/gameplay/moving/MovingObject.h"

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Moving {

void MovingObject::Awake() {
    transformCache = transform();
    initPosition_ = transformCache->position();
    targetPosition_ = initPosition_ + moveToward;
    // These copies match the fields, so the first live-tuning check finds no change and does not
    // restart the motion.
    prevMoveToward = moveToward;
    prevDurationToMove = durationToMove;
    prevMoveEase = moveEase;
    Init();
}

void MovingObject::Init() {
    moveSeq_.Kill();
    moveSeq_ = engine::Tweens::Sequence();
    // The move reads its start position when the wait is over, wherever the part is then.
    moveSeq_.AppendInterval(startDelay)
        .Append(engine::TransformTweens::DOMove(transformCache, targetPosition_, durationToMove).SetEase(moveEase))
        .SetLink(*this);
    if (loop) moveSeq_.SetLoops(-1, pingpong ? engine::LoopType::Yoyo : engine::LoopType::Restart);
}

void MovingObject::FixedUpdate() {
    if (!liveRetune) return;
    // A change to startDelay, loop or pingpong alone restarts nothing; the next Init picks it up.
    if (moveToward == prevMoveToward && durationToMove == prevDurationToMove && moveEase == prevMoveEase) return;
    prevMoveToward = moveToward;
    prevDurationToMove = durationToMove;
    prevMoveEase = moveEase;
    // Measured from the position at Awake, so repeated retunes do not add up.
    targetPosition_ = initPosition_ + moveToward;
    Init();
}

void MovingObject::OnDestroy() { moveSeq_.Kill(); }

}  // namespace Moving
