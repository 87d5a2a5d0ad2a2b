#pragma once
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeKind.h"

namespace engine {

/// Draws a flat shape in the object's local space, one layer per material slot: slot 0 is the
/// full shape, slot i is drawn on top of it scaled by layerScale(i) about the centre (so a
/// two-slot ball is a rim in slot 0 and a face in slot 1). Each layer's colour is the slot's
/// shaded colour (Material, MaterialPropertyBlock); a slot whose material has a texture shows
/// that picture over the shape's box (Box, RoundedBox) or inside its outline (Circle, Polygon),
/// tinted by the colour. Without any material one white layer is drawn.
class MeshRenderer : public Renderer {
public:
    std::string TypeName() const override { return "MeshRenderer"; }

    ShapeKind shape = ShapeKind::Circle;
    /// Width and height in local units (a circle's diameter is size.x).
    Vector2 size{1.0f, 1.0f};
    /// Local offset of the shape's centre.
    Vector2 offset{0.0f, 0.0f};
    /// Circle: use size.y as the vertical diameter.
    bool ellipse = false;
    float cornerRadius = 0.15f;
    /// Polygon outline (convex), local units, around `offset`.
    std::vector<Vector2> points;
    float ringThickness = 0.15f;
    float arcStart = 0.0f;
    float arcSweep = 360.0f;
    int swirlArms = 3;
    float swirlTurns = 0.75f;
    /// Scale of each slot's layer; missing entries: slot 0 = 1, slot i = max(0.1, 1 - 0.2 i).
    std::vector<float> layerScales;

    float LayerScale(int slot) const;
    void Draw(Renderer2D& renderer) override;

private:
    void DrawLayer(Renderer2D& r, float scale, const Color& color, const std::string& texturePath);
};

}  // namespace engine
