/*
 * Draws a text in the world by laying it out in points and letting the pushed transform scale
 * points to world units.
 */
#include "engine/render/TextMesh.h"

#include "engine/render/Renderer2D.h"

namespace engine {

void TextMesh::Draw(Renderer2D& r) {
    // Written as !(x > 0) so that a NaN size is rejected along with zero and negative ones.
    if (text.empty() || !(fontSize > 0.0f) || color.a <= 0.0f) return;
    float k = UnitsPerPoint();
    if (!(k > 0.0f)) return;
    TextStyle style;
    style.font = font;
    style.pixelSize = fontSize;
    style.color = color;
    style.align = alignment;
    style.verticalAlign = verticalAlignment;
    style.richText = richText;
    style.bold = bold;
    style.lineSpacing = lineSpacing;
    r.PushTransform(LocalToWorld() * Affine2D::Scale({k, k}));
    r.DrawText(text, Vector2{0.0f, 0.0f}, style);
    r.PopTransform();
}

}  // namespace engine
