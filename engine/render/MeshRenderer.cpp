/*
 * Draws one shape as a stack of layers, one per material slot, in the object's local space with y
 * up. Draw pushes the object's transform, then hands each slot's scale, shaded colour and texture
 * path to DrawLayer, which picks the drawing call for the shape. Slots are drawn in rising order,
 * so later, by default smaller, layers lie on top of earlier ones.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Renderer2D.h"

namespace engine {

// An explicit scale wins; otherwise each slot shrinks by 0.2 down to a floor of 0.1: slots 0, 1, 4
// and 5 give 1, 0.8, 0.2 and 0.1.
float MeshRenderer::LayerScale(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(layerScales.size())) return layerScales[slot];
    return slot <= 0 ? 1.0f : std::max(0.1f, 1.0f - 0.2f * static_cast<float>(slot));
}

void MeshRenderer::Draw(Renderer2D& r) {
    r.PushTransform(LocalToWorld());
    // Without materials one layer is still drawn, in the colour ShadedColor gives for slot 0.
    const int slots = std::max(1, materialCount());
    for (int i = 0; i < slots; ++i) {
        Color c = ShadedColor(i);
        const auto& mats = sharedMaterials();
        std::string tex = (i < static_cast<int>(mats.size()) && mats[i]) ? mats[i]->texturePath : std::string();
        DrawLayer(r, LayerScale(i), c, tex);
    }
    r.PopTransform();
}

void MeshRenderer::DrawLayer(Renderer2D& r, float scale, const Color& color, const std::string& texturePath) {
    // The negated test also rejects a NaN scale.
    if (!(scale > 0.0f) || color.a <= 0.0f) return;
    const float w = size.x * scale, h = size.y * scale;
    const Texture* texture = texturePath.empty() ? nullptr : r.LoadTexture(texturePath);
    switch (shape) {
        case ShapeKind::Circle: {
            float rx = w * 0.5f, ry = (ellipse ? h : w) * 0.5f;
            if (texture) {
                // A textured disc: a triangle fan with the picture mapped over its box.
                const int n = 48;
                std::vector<Vertex2D> v;
                v.reserve(n * 3);
                for (int k = 0; k < n; ++k) {
                    float a0 = 2 * Mathf::PI * k / n, a1 = 2 * Mathf::PI * (k + 1) / n;
                    Vector2 p0{std::cos(a0), std::sin(a0)}, p1{std::cos(a1), std::sin(a1)};
                    v.push_back({offset, color, {0.5f, 0.5f}});
                    // Texture v runs downwards while local y runs up, hence the minus: the top of
                    // the disc (p0.y = 1) reads v = 0.
                    v.push_back({offset + Vector2{p0.x * rx, p0.y * ry}, color, {0.5f + p0.x * 0.5f, 0.5f - p0.y * 0.5f}});
                    v.push_back({offset + Vector2{p1.x * rx, p1.y * ry}, color, {0.5f + p1.x * 0.5f, 0.5f - p1.y * 0.5f}});
                }
                r.DrawTriangles(v, texture);
            } else if (!ellipse || std::fabs(rx - ry) < 1e-6f) {
                r.FillCircle(offset, rx, color);
            } else {
                // Squashes a circle of radius rx along y, about the shape's own centre: rx = 2 and
                // ry = 1 scale y by 0.5. The offset is in the transform, so the circle is drawn at
                // the origin.
                r.PushTransform(Affine2D{1, 0, 0, ry / rx, offset.x, offset.y});
                r.FillCircle({0, 0}, rx, color);
                r.PopTransform();
            }
            break;
        }
        case ShapeKind::Box:
        case ShapeKind::RoundedBox: {
            // The rect is given y-up here: x0, y0 is the bottom-left corner.
            ScreenRect rect{offset.x - w * 0.5f, offset.y - h * 0.5f, w, h};
            if (texture) {
                // Starts at the top edge with a negative height, so the picture stands upright in
                // y-up space.
                r.DrawTexture(texture, ScreenRect{rect.x, rect.yMax(), rect.w, -rect.h}, color);
            } else if (shape == ShapeKind::RoundedBox) {
                r.FillRoundedRect(rect, cornerRadius * scale, color);
            } else {
                r.FillRect(rect, color);
            }
            break;
        }
        case ShapeKind::Polygon: {
            if (points.size() < 3) break;
            std::vector<Vector2> pts(points.size());
            // The outline is sized by its points and the layer scale alone; `size` plays no part.
            for (size_t k = 0; k < points.size(); ++k) pts[k] = offset + points[k] * scale;
            if (texture) {
                // Map the picture over the outline's bounding box.
                float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
                for (const auto& p : pts) {
                    x0 = std::min(x0, p.x);
                    x1 = std::max(x1, p.x);
                    y0 = std::min(y0, p.y);
                    y1 = std::max(y1, p.y);
                }
                auto uv = [&](Vector2 p) {
                    // The lower bound on the divisor keeps a flat outline from dividing by zero.
                    return Vector2{(p.x - x0) / std::max(x1 - x0, 1e-6f), 1.0f - (p.y - y0) / std::max(y1 - y0, 1e-6f)};
                };
                std::vector<Vertex2D> v;
                // A fan from the first point, which covers the outline correctly only when it is
                // convex. Five points give triangles 0-1-2, 0-2-3 and 0-3-4.
                for (size_t k = 1; k + 1 < pts.size(); ++k) {
                    v.push_back({pts[0], color, uv(pts[0])});
                    v.push_back({pts[k], color, uv(pts[k])});
                    v.push_back({pts[k + 1], color, uv(pts[k + 1])});
                }
                r.DrawTriangles(v, texture);
            } else {
                r.FillConvexPolygon(pts, color);
            }
            break;
        }
        case ShapeKind::Ring: {
            float outer = w * 0.5f;
            // A thickness beyond the radius closes the hole instead of giving a negative inner
            // radius.
            float inner = std::max(0.0f, outer - ringThickness * scale);
            r.FillRing(offset, inner, outer, color, arcStart, arcSweep);
            break;
        }
        case ShapeKind::Swirl: {
            const int arms = std::clamp(swirlArms, 1, 16);
            const float radius = w * 0.5f;
            const int steps = 48;
            // One buffer serves all arms: each arm overwrites every point before it is drawn.
            std::vector<StripPoint> pts(steps + 1);
            for (int a = 0; a < arms; ++a) {
                // Spreads the arms evenly around the circle: three arms start 120 degrees apart.
                float base = arcStart * Mathf::Deg2Rad + 2 * Mathf::PI * a / arms;
                for (int k = 0; k <= steps; ++k) {
                    float t = static_cast<float>(k) / steps;
                    float ang = base + t * swirlTurns * 2 * Mathf::PI;
                    // Thin at the eye and at the rim, widest in between, inside the outline.
                    float w = std::max(0.0f, ringThickness * scale * (0.15f + 0.85f * std::sin(Mathf::PI * t)));
                    // The centre line stops 0.1 of the thickness short of the radius. At its end
                    // the strip is 0.15 of the thickness wide, so its half-width of 0.075 fits in
                    // that gap.
                    float reach = std::max(0.0f, radius - ringThickness * scale * 0.1f);
                    pts[k].position = offset + Vector2{std::cos(ang), std::sin(ang)} * (reach * t);
                    pts[k].width = w;
                    Color c = color;
                    // Fades the arm towards the eye, from 0.35 of the layer's alpha there to all
                    // of it at the rim.
                    c.a *= 0.35f + 0.65f * t;
                    pts[k].color = c;
                }
                r.DrawStrip(pts);
            }
            break;
        }
    }
}

}  // namespace engine
