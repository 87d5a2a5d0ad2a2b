/*
 * Turns one entering ball into several by preparing it first and then using it as the template for
 * the copies. The same preparation runs on each copy, so all the balls leave with the same colour,
 * delay, last effector and push. Label, haptic and effect feedback comes before the copying and
 * also plays when the count adds no balls.
 */
#include "game/triggers/passthrough/BallMultiplyer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ForceMode2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/BoardCues.h"
#include "game/triggers/passthrough/TextScaleBounce.h"
#include "game/triggers/passthrough/ZoneFeedback.h"

namespace Script::CustomTrigger {

void BallMultiplyer::Awake() {
    if (!multiplyerText) multiplyerText = ZoneFeedback::FindLabel(*this);
    if (multiplyerText) {
        // This resting scale is read once, before any bounce, and every later bounce settles back
        // to it.
        initialTextScale = multiplyerText->transform()->localScale();
    } else {
        engine::Debug::LogError("[BallMultiplyer] '" + gameObject()->name + "' has no 3D text to show its count");
    }
}

void BallMultiplyer::OnDestroy() { scaleEffect.Kill(); }

void BallMultiplyer::Prepare(DefaultNamespace::Ball& ball) {
    if (changeColorMat) ball.ColorMaterialChange(changeColorMat);
    ball.SetLastEffectorAndReEffectDelay(multiplyDelay, gameObject(), true);
    // The impulse adds to the motion the ball already has instead of replacing it.
    if (ball.cachedRigidBody2D) ball.cachedRigidBody2D->AddForce(velocityWhenMultiply, engine::ForceMode2D::Impulse);
}

void BallMultiplyer::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) {
    if (!host) return;
    BoardCues::Raise(BoardCue::Kind::Multiplier, position, static_cast<float>(multiplyer));
    Prepare(*host);
    if (multiplyerText) {
        scaleEffect.Kill();
        scaleEffect = TextScaleBounce::Play(multiplyerText.get(), initialTextScale);
    }
    ZoneFeedback::Pulse(multiplyer <= 3   ? engine::HapticTypes::SoftImpact
                        : multiplyer <= 5 ? engine::HapticTypes::MediumImpact
                                          : engine::HapticTypes::HeavyImpact);
    // With no parent, the effect stays at the hit point and does not follow the zone.
    ZoneFeedback::ShowEffect(passThroughEffect, position, nullptr, kEffectSeconds);

    if (multiplyer <= 1) return;
    auto manager = PegfallManager::Instance;
    if (!manager) {
        engine::Debug::LogError("[BallMultiplyer] '" + gameObject()->name + "' cannot add balls: there is no PegfallManager");
        return;
    }
    // The entering ball, as it is now, is the template of the new ones.
    const engine::ObjectTemplate source(host->gameObject());
    // Counting starts at 1 because the entering ball is one of the total: a multiplyer of 3 makes
    // two copies. The first failed spawn ends the loop, and the balls already made stay in play.
    for (int i = 1; i < multiplyer; ++i) {
        DefaultNamespace::Ball* ball = manager->InstantiateBall(position, true, source);
        if (!ball) break;
        Prepare(*ball);
    }
}

}  // namespace Script::CustomTrigger
