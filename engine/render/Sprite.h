#pragma once
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/render/ScreenRect.h"

namespace engine {

/// A picture to show: a texture from the assets folder and, optionally, the part of it to use.
/// Plain data; the texture is loaded (and cached) by Renderer2D::LoadTexture when drawn.
struct Sprite {
    /// Resource path under assets/ ("Sprites/ball/b01.png") or an absolute path.
    std::string texturePath;
    /// Part of the texture in pixels (top-left origin); the whole texture when absent.
    std::optional<ScreenRect> rect;
    /// Pivot in the sprite's own rectangle, (0,0) bottom-left to (1,1) top-right.
    Vector2 pivot{0.5f, 0.5f};
    /// Texture pixels per world unit (sets a sprite renderer's natural size).
    float pixelsPerUnit = 100.0f;

    bool empty() const { return texturePath.empty(); }
    bool operator==(const Sprite&) const = default;
};

}  // namespace engine
