/*
 * Turns a sprite into one textured rectangle: the texture's pixel size gives the local size, the
 * pivot decides where the rectangle sits around the local origin, and the object's transform is
 * pushed for that one draw only.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/render/Renderer2D.h"

namespace engine {

Vector2 SpriteRenderer::DrawSize(int textureWidth, int textureHeight) const {
    if (size.x > 0.0f && size.y > 0.0f) return size;
    // A 200 x 100 pixel sprite at 100 pixels per unit is 2 x 1 units; a zero or negative density
    // falls back to 100, which keeps the division finite.
    float ppu = sprite.pixelsPerUnit > 0.0f ? sprite.pixelsPerUnit : 100.0f;
    float w = sprite.rect ? sprite.rect->w : static_cast<float>(textureWidth);
    float h = sprite.rect ? sprite.rect->h : static_cast<float>(textureHeight);
    return {w / ppu, h / ppu};
}

void SpriteRenderer::Draw(Renderer2D& r) {
    if (sprite.empty()) return;
    Texture* tex = r.LoadTexture(sprite.texturePath);
    if (!tex) return;
    Vector2 s = DrawSize(tex->width(), tex->height());
    Color tint = color;
    if (materialCount() > 0) {
        Color m = ResolveColor(0, Material::kMainColor);
        tint = Color{tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a};
    }
    // Size 2 x 1 with pivot (0.5, 0.5) gives x0 = -1 and yTop = 0.5.
    float x0 = -sprite.pivot.x * s.x;
    float yTop = (1.0f - sprite.pivot.y) * s.y;
    r.PushTransform(LocalToWorld());
    // y-up local space: the top edge is yTop and the picture extends downwards.
    r.DrawTexture(tex, ScreenRect{x0, yTop, s.x, -s.y}, tint, sprite.rect, flipX, flipY);
    r.PopTransform();
}

}  // namespace engine
