/*
 * Plays a label's bounce as two chained scale tweens linked to the label's object. Taking the
 * resting scale from the caller matters when a bounce is cut short: reading a label caught at 1.4
 * would give a peak of 2.24 instead of 1.6.
 */
#include "game/triggers/passthrough/TextScaleBounce.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"

namespace Script::CustomTrigger {

engine::Sequence TextScaleBounce::Play(engine::TextMesh* text, const engine::Vector3& initialScale) {
    if (!text) return {};
    engine::Transform* t = text->transform();
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::TransformTweens::DOScale(t, initialScale * kPeakFactor, kUpSeconds).SetEase(engine::Ease::OutBack))
        .Append(engine::TransformTweens::DOScale(t, initialScale, kDownSeconds).SetEase(engine::Ease::OutQuad))
        .OnComplete([t, initialScale] { t->SetLocalScale(initialScale); })
        .SetLink(*text->gameObject());
    return seq;
}

}  // namespace Script::CustomTrigger
