/*
 * Gives pass-through zones their shared reaction to a ball: effect, label bounce, haptic pulse and
 * the mark that names the zone as last effector. Derived zones call it from their own trigger
 * method and then add their own action.
 */
#include "game/triggers/passthrough/BallPassThroughBase.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/gameplay/ball/Ball.h"
#include "game/triggers/passthrough/TextScaleBounce.h"
#include "game/triggers/passthrough/ZoneFeedback.h"

namespace Script::CustomTrigger {

void BallPassThroughBase::Awake() {
    if (!textMeshPro) textMeshPro = ZoneFeedback::FindLabel(*this);
    if (textMeshPro) initialTextScale = textMeshPro->transform()->localScale();
}

void BallPassThroughBase::OnDestroy() { scaleEffect.Kill(); }

void BallPassThroughBase::TriggerEnterByRaycast(DefaultNamespace::Ball* host, const engine::Vector3& /*position*/) {
    ZoneFeedback::ShowEffect(passThroughEffect, transform()->position(), transform(), kEffectSeconds);
    if (textMeshPro) {
        // The old bounce is killed first so that two sequences never drive the label's scale at
        // once.
        scaleEffect.Kill();
        scaleEffect = TextScaleBounce::Play(textMeshPro.get(), initialTextScale);
    }
    ZoneFeedback::Pulse(engine::HapticTypes::MediumImpact);
    // The feedback above needs no ball, so only this step is guarded against null.
    if (host) host->SetLastEffectorAndReEffectDelay(multiplyDelay, gameObject(), true);
}

}  // namespace Script::CustomTrigger
