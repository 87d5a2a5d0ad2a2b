/*
 * Turns a screen size into one scale factor, either the fixed one or one taken from the width and
 * height ratios to the reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    float s = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && w > 0.0f && h > 0.0f) {
        const float rw = w / referenceResolution.x;
        const float rh = h / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float t = Mathf::Clamp01(matchWidthOrHeight);
                // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at t = 0.5 give 2^0 =
                // 1, where a plain average would give 1.25.
                s = std::pow(2.0f, Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), t));
                break;
            }
            case ScreenMatchMode::Expand:
                s = std::min(rw, rh);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(rw, rh);
                break;
        }
    }
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

}  // namespace engine
