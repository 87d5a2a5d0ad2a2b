/*
 * Counts down the balls that hit an obstacle and turns its collider off when the count runs out.
 * Awake records the colour and scales as they were set up, and Init writes them back, so Init can
 * be run again to make a broken obstacle whole. Each hit goes through TriggerEnterByRaycast, which
 * calls the virtual hit and break steps that subclasses extend. The text flash and model bounce
 * are kept as sequences, so a new hit, a reset or destruction can stop them.
 */
#include "game/triggers/obstacles/BallObstacleBase.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/ball/Ball.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/gameplay/shared/BoardCues.h"
#include "game/triggers/obstacles/TextColorFlash.h"
#include "game/triggers/passthrough/ZoneFeedback.h"

namespace Script::CustomTrigger {

namespace {

// A factor on the model's initial scale: a model at scale 2 grows to 2.4 in 0.2 s and returns to 2
// in 0.1 s.
constexpr float kModelPeak = 1.2f;
constexpr float kModelUpSeconds = 0.2f;
constexpr float kModelDownSeconds = 0.1f;

}  // namespace

void BallObstacleBase::Awake() {
    if (!textMeshPro) textMeshPro = ZoneFeedback::FindLabel(*this);
    // The colour and both scales must be read before Init runs at the end of Awake. Init writes
    // them back, and would otherwise apply the white and unit-scale defaults.
    if (textMeshPro) initialColor = textMeshPro->color;
    initialScale = transform()->localScale();
    if (model) {
        initialModelScale = model->localScale();
    } else {
        engine::Debug::LogError("[" + TypeName() + "] '" + gameObject()->name + "' has no model to show");
    }
    collider2DCached = GetComponent<engine::Collider2D>();
    if (!collider2DCached) {
        engine::Debug::LogError("[" + TypeName() + "] '" + gameObject()->name +
                                "' has no 2D collider: balls cannot find it");
    }
    Init();
}

void BallObstacleBase::OnDestroy() {
    reduceEffectTextSeq.Kill();
    reduceEffectModelSeq.Kill();
}

void BallObstacleBase::Init() {
    // Stopped before the scales and colour are restored, since a bounce or flash still running
    // would write over them on its next step.
    reduceEffectTextSeq.Kill();
    reduceEffectModelSeq.Kill();
    transform()->SetLocalScale(initialScale);
    if (model) model->SetLocalScale(initialModelScale);
    gameObject()->SetActive(true);
    if (model) model->gameObject()->SetActive(true);
    runtimeBallRemain = ballOnHitCount;
    if (collider2DCached) collider2DCached->SetEnabled(true);
    if (textMeshPro) textMeshPro->color = initialColor;
    ShowCount();
}

// The collider's enabled state is the only record of being broken; without a collider this stays
// false whatever the count is.
bool BallObstacleBase::IsBroken() const { return collider2DCached && !collider2DCached->enabled(); }

void BallObstacleBase::ShowCount() {
    if (textMeshPro) textMeshPro->text = std::to_string(runtimeBallRemain);
}

void BallObstacleBase::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& position) {
    ZoneFeedback::Pulse(engine::HapticTypes::MediumImpact);
    // With ballOnHitCount 2, the first ball leaves 1 and raises ObstacleHit; the second leaves 0,
    // raises ObstacleBreak and breaks the obstacle. A null host still counts as a hit.
    --runtimeBallRemain;
    ShowCount();
    ShowOnHitEffect(position);
    if (host) {
        if (PegfallManager::Instance) {
            PegfallManager::Instance->DestroyBall(host);
        } else {
            engine::Debug::LogError("[" + TypeName() + "] '" + gameObject()->name +
                                    "' cannot consume the ball: there is no PegfallManager");
        }
    }
    // Raised ahead of the break step, so a subclass that raises its own cue there comes second.
    BoardCues::Raise(runtimeBallRemain <= 0 ? BoardCue::Kind::ObstacleBreak : BoardCue::Kind::ObstacleHit, position,
                     static_cast<float>(runtimeBallRemain));
    if (runtimeBallRemain <= 0) ShowOnBreakEffect();
}

void BallObstacleBase::ShowOnHitEffect(const engine::Vector3& position) {
    if (textMeshPro) {
        reduceEffectTextSeq.Kill();
        reduceEffectModelSeq.Kill();
        reduceEffectTextSeq = TextColorFlash::Play(textMeshPro.get(), reduceEffectColor, initialColor);
        if (engine::Transform* m = model.get()) {
            // The bounce works on its own vector, copied into the model after every step.
            auto working = std::make_shared<engine::Vector3>(initialModelScale);
            auto get = [m] { return m->localScale(); };
            auto set = [m, working](const engine::Vector3& v) {
                *working = v;
                m->SetLocalScale(*working);
            };
            reduceEffectModelSeq = engine::Tweens::Sequence();
            // Both targets derive from the initial scale, not the current one, so quick repeated
            // hits do not make the model grow further each time. The link to the model matters
            // because get and set hold it as a raw pointer.
            reduceEffectModelSeq
                .Append(engine::Tweens::To(get, set, initialModelScale * kModelPeak, kModelUpSeconds)
                            .SetEase(engine::Ease::OutBack))
                .Append(engine::Tweens::To(get, set, initialModelScale, kModelDownSeconds).SetEase(engine::Ease::OutQuad))
                .SetLink(*m);
        }
    }
    ZoneFeedback::ShowEffect(onHitEffect, position, nullptr, kEffectSeconds);
}

void BallObstacleBase::ShowOnBreakEffect() {
    if (breakEffect) {
        reduceEffectTextSeq.Kill();
        reduceEffectModelSeq.Kill();
        ZoneFeedback::ShowEffect(breakEffect, transform()->position(), nullptr, kEffectSeconds);
    }
    // The game object itself stays active; Init turns the collider on again.
    if (collider2DCached) collider2DCached->SetEnabled(false);
}

}  // namespace Script::CustomTrigger
