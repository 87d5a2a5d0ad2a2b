#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

/// Sets the scale factor of the Canvas on its object.
///  ConstantPixelSize: scaleFactor as given.
///  ScaleWithScreenSize: relative to referenceResolution; with MatchWidthOrHeight the factor is
///    2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight) (0 follows the width, 1 the
///    height); Expand takes the smaller of the two ratios (the whole reference area stays
///    visible), Shrink the larger.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    std::string TypeName() const override { return "CanvasScaler"; }

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;

    /// The factor for a screen of this size (invalid values fall back to 1).
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
