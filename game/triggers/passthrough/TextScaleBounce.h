#pragma once
#include "engine/core/Vector3.h"
#include "engine/tween/Sequence.h"

namespace engine {
class TextMesh;
}

namespace Script::CustomTrigger {

/// The little "pop" a zone's label gives when a ball goes through: the text swells to 1.6 times
/// its initial scale and settles back.
struct TextScaleBounce {
    /// Starts one bounce of `text` from whatever scale it has now: to 1.6 x `initialScale` in
    /// 0.1 s (out-back), then back to `initialScale` in 0.05 s (out-quad); on completion the
    /// scale is exactly `initialScale`. The caller keeps the sequence and kills it (not completes
    /// it) before starting the next bounce. An empty sequence when `text` is null.
    static engine::Sequence Play(engine::TextMesh* text, const engine::Vector3& initialScale);

    static constexpr float kPeakFactor = 1.6f;
    static constexpr float kUpSeconds = 0.1f;
    static constexpr float kDownSeconds = 0.05f;
};

}  // namespace Script::CustomTrigger
