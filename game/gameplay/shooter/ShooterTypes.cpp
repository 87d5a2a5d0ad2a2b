/*
 * Makes BallShooter known to the type registry by name and binds four of its public members to
 * field names; isUserReady, userSkinID and ballShooterAnim are not registered.
 */
#include "game/gameplay/shooter/ShooterTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/gameplay/shooter/BallShooter.h"

void RegisterShooterTypes(engine::TypeRegistry& registry) {
    using Script::BallShooter;
    registry.Component<BallShooter>("BallShooter")
        .Field("shooterAnimControllers", &BallShooter::shooterAnimControllers)
        .Field("shooters", &BallShooter::shooters)
        .Field("defaultCupIndex", &BallShooter::defaultCupIndex)
        .Field("defaultBallIndex", &BallShooter::defaultBallIndex);
}
