#pragma once
#include "engine/core/Color.h"
#include "engine/tween/Sequence.h"

namespace engine {
class TextMesh;
}

namespace Script::CustomTrigger {

/// The short colour flash of an obstacle's count when a ball hits it. A pulse value runs from
/// the text's current scale up to 1.2 (0.1 s, out-back) and down to 1 (0.05 s, out-quad); the
/// pulse only times the flash and is never applied to the text.
struct TextColorFlash {
    /// Starts a flash of `text`: after every update its colour is `flashColor` while the pulse's
    /// x is 1.1 or more, else `normalColor`; on completion it is `normalColor`. An empty sequence
    /// when `text` is null. The caller kills the previous flash first.
    static engine::Sequence Play(engine::TextMesh* text, const engine::Color& flashColor, const engine::Color& normalColor);

    static constexpr float kPeak = 1.2f;
    static constexpr float kFlashThreshold = 1.1f;
    static constexpr float kUpSeconds = 0.1f;
    static constexpr float kDownSeconds = 0.05f;
};

}  // namespace Script::CustomTrigger
