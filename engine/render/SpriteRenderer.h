#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

/// Draws a picture in the object's local space, placed by the sprite's pivot, tinted by `color`
/// (times the slot-0 "_MainColor" when a material is set). A sprite whose texture cannot be loaded
/// draws nothing (the load error is logged once by the renderer).
class SpriteRenderer : public Renderer {
public:
    std::string TypeName() const override { return "SpriteRenderer"; }

    Sprite sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    /// Size in local units; (0, 0): the sprite's natural size (pixels / pixelsPerUnit).
    Vector2 size{0.0f, 0.0f};

    /// The size drawn, given the texture's pixel size (for the natural-size case).
    Vector2 DrawSize(int textureWidth, int textureHeight) const;
    void Draw(Renderer2D& renderer) override;
};

}  // namespace engine
