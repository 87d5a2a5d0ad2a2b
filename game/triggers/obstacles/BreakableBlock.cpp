/*
 * Runs the common break before it hides the block's model, and skips the hiding when no model is
 * set.
 */
#include "game/triggers/obstacles/BreakableBlock.h"

#include "engine/core/GameObject.h"

namespace Script::CustomTrigger {

void BreakableBlock::ShowOnBreakEffect() {
    BallObstacleBase::ShowOnBreakEffect();
    if (model) model->gameObject()->SetActive(false);
}

}  // namespace Script::CustomTrigger
