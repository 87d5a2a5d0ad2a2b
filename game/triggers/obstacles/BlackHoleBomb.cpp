/*
 * Extends the obstacle with a material flash on each hit and a blast on the last one. The blast
 * looks for colliders in a circle around the bomb and passes the hit on to the pins among them.
 * Awake keeps the renderer's material, which both the end of a flash and Init put back. The
 * overrides call the base step as well, so counting, text and collider handling stay in
 * BallObstacleBase.
 */
#include "game/triggers/obstacles/BlackHoleBomb.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/chains/Pin.h"
#include "game/gameplay/moving/CinemachineShaker.h"
#include "game/gameplay/shared/BoardCues.h"
#include "game/triggers/passthrough/ZoneFeedback.h"

namespace Script::CustomTrigger {

void BlackHoleBomb::Awake() {
    // The obstacle's creation step runs Init while initialMat is still unset, which leaves the
    // material alone.
    BallObstacleBase::Awake();
    if (modelRenderer) {
        initialMat = modelRenderer->sharedMaterial();
    } else {
        engine::Debug::LogError("[" + TypeName() + "] '" + gameObject()->name + "' has no modelRenderer to flash");
    }
    explosionOverlapResults.fill(nullptr);
}

void BlackHoleBomb::OnDestroy() {
    BallObstacleBase::OnDestroy();
    onHitMatEffect.Kill();
}

void BlackHoleBomb::Init() {
    BallObstacleBase::Init();
    if (initialMat && modelRenderer) modelRenderer->SetSharedMaterial(initialMat);
}

void BlackHoleBomb::ShowOnHitEffect(const engine::Vector3& position) {
    BallObstacleBase::ShowOnHitEffect(position);
    engine::MeshRenderer* renderer = modelRenderer.get();
    // Without a renderer the base feedback has still played; just the flash is left out.
    if (!renderer) return;
    // A flash still running is not killed: the newer one simply ends later.
    onHitMatEffect = engine::Tweens::Sequence();
    // The sequence is a bare wait, with the material swapped at its start and put back at its end.
    // The callbacks copy the renderer pointer and materials instead of using this, and the link
    // ties the sequence to the renderer.
    onHitMatEffect.AppendInterval(kHitFlashSeconds)
        .OnStart([renderer, mat = onHitMaterial] {
            if (mat) renderer->SetSharedMaterial(mat);
        })
        .OnComplete([renderer, mat = initialMat] {
            if (mat) renderer->SetSharedMaterial(mat);
        })
        .SetLink(*renderer);
}

void BlackHoleBomb::ShowOnBreakEffect() {
    if (CameraUtil::CinemachineShaker::Instance) {
        CameraUtil::CinemachineShaker::Instance->ShakeCamera(kShakeIntensity, kShakeSeconds);
    }
    // The base step turns the bomb's collider off, so the bomb already counts as broken when the
    // pins are hit below.
    BallObstacleBase::ShowOnBreakEffect();
    // Hides the model's object, which Init shows again.
    if (model) model->gameObject()->SetActive(false);
    BoardCues::Raise(BoardCue::Kind::Bomb, transform()->position());

    const engine::Vector3 at = transform()->position();
    const int found = engine::Physics2D::OverlapCircleNonAlloc(engine::Vector2{at.x, at.y}, explosionRadius,
                                                               explosionOverlapResults,
                                                               static_cast<uint32_t>(explosionLayerMask.value));
    // At most kBlastSlots colliders are handled, however many lie in the circle.
    for (int i = 0; i < found && i < kBlastSlots; ++i) {
        engine::Collider2D* hit = explosionOverlapResults[static_cast<std::size_t>(i)];
        // The tag is checked on the collider's own object, while the Pin may sit on a parent.
        if (!hit || !hit->gameObject()->CompareTag("Pin")) continue;
        if (Pin* pin = hit->GetComponentInParent<Pin>()) {
            pin->HitOnExplosion();
        } else {
            engine::Debug::LogError("[BlackHoleBomb] '" + hit->gameObject()->name + "' is tagged Pin but has no Pin");
        }
    }
    // Drops the raw collider pointers, so none is kept after the blast.
    explosionOverlapResults.fill(nullptr);

    // Separate from breakEffect, which the base step has already shown if one is set.
    ZoneFeedback::ShowEffect(explosion, at, nullptr, kExplosionSeconds);
}

}  // namespace Script::CustomTrigger
