#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextStyle.h"

namespace engine {

/// Text placed in the world, turning and scaling with its object. Sizes are in points: one point is
/// 0.1 * characterSize world units at scale 1, so fontSize 10 makes letters about one unit tall.
/// Rich-text tags (<size=N> in the same points, <color=...>, <b>) apply when richText is on.
/// The text is anchored at the object's position by `alignment` and `verticalAlignment`.
class TextMesh : public Renderer {
public:
    std::string TypeName() const override { return "TextMesh"; }

    std::string text;
    float fontSize = 10.0f;
    float characterSize = 1.0f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1.0f;
    /// Font resource path; empty: the shipped default.
    std::string font;

    /// World units per point at scale 1.
    float UnitsPerPoint() const { return 0.1f * characterSize; }
    void Draw(Renderer2D& renderer) override;
};

}  // namespace engine
