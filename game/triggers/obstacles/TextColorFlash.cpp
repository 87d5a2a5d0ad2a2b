/*
 * Times a text's colour change with a tweened vector that is separate from the text's transform.
 * The two tweens and the update callback share that vector through a shared pointer, which keeps
 * it alive after Play returns.
 */
#include "game/triggers/obstacles/TextColorFlash.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"

namespace Script::CustomTrigger {

engine::Sequence TextColorFlash::Play(engine::TextMesh* text, const engine::Color& flashColor,
                                      const engine::Color& normalColor) {
    if (!text) return {};
    auto pulse = std::make_shared<engine::Vector3>(text->transform()->localScale());
    auto get = [pulse] { return *pulse; };
    auto set = [pulse](const engine::Vector3& v) { *pulse = v; };
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::Tweens::To(get, set, engine::Vector3{kPeak, kPeak, kPeak}, kUpSeconds).SetEase(engine::Ease::OutBack))
        .Append(engine::Tweens::To(get, set, engine::Vector3::one(), kDownSeconds).SetEase(engine::Ease::OutQuad))
        .OnUpdate([text, pulse, flashColor, normalColor] {
            // From a start scale of 1, the flash colour appears once the rise passes 1.1 and ends
            // about 0.015 s into the fall, where out-quad has covered half the way from 1.2 to 1.
            text->color = pulse->x >= kFlashThreshold ? flashColor : normalColor;
        })
        .OnComplete([text, normalColor] { text->color = normalColor; })
        .SetLink(*text);
    return seq;
}

}  // namespace Script::CustomTrigger
