/*
 * Clears the temporary align points on reset and ignores every ball that crosses.
 */
#include "game/triggers/passthrough/BallAligner.h"

namespace DefaultNamespace {

void BallAligner::Init() { temporaryAlignPoints = {}; }

void BallAligner::TriggerEnterByRaycast(Ball* /*host*/, const engine::Vector3& /*position*/) {}

}  // namespace DefaultNamespace
