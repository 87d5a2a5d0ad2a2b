/*
 * Draws a tinted picture or solid rectangle, cut down to a fill amount, and reports the picture's
 * own size to the layout system. Draw takes the local rectangle, shrinks it when the aspect must
 * be kept, and asks FillPolygon which part is covered; a box goes to the renderer as one
 * rectangle, a pie as a triangle fan. nativeSize feeds both the preferred sizes and SetNativeSize,
 * through a cache keyed by path. Geometry stays in local space, y up, until Draw negates y for the
 * renderer.
 */
#include "engine/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/render/AssetFile.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {

// Picture sizes by path, read once (a picture's size does not change while the game runs).
std::optional<Vector2> PictureSize(const std::string& path) {
    static std::map<std::string, std::optional<Vector2>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::optional<Vector2> size;
    // With a renderer the size comes from its loaded texture; without one the file is decoded into
    // a surface just to read its dimensions, then freed. A failed read is cached as an empty
    // optional, so the path is not tried again.
    if (Renderer2D* r = Renderer2D::Current()) {
        if (Texture* t = r->LoadTexture(path)) size = Vector2{static_cast<float>(t->width()), static_cast<float>(t->height())};
    } else if (auto file = AssetFile::Find(path, {".png", ".jpg", ".jpeg", ".bmp"})) {
        if (SDL_Surface* s = ImageLibrary::Load(file->c_str())) {
            size = Vector2{static_cast<float>(s->w), static_cast<float>(s->h)};
            SDL_FreeSurface(s);
        }
    }
    cache[path] = size;
    return size;
}

// Where a ray from the centre of `r` in direction `angle` (radians, counter-clockwise from +x)
// leaves the rectangle.
Vector2 RayToEdge(const Rect& r, float angle) {
    const Vector2 c = r.center();
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // Starts beyond any real edge so that the nearer of the two edge distances wins. An almost
    // zero component is skipped to avoid dividing by it; the direction has length 1, so the other
    // component still sets t. For a 100 by 50 rectangle and angle 0, t is 50 and the point lies on
    // the right edge.
    float t = 1e30f;
    if (std::fabs(dx) > 1e-7f) t = std::min(t, hx / std::fabs(dx));
    if (std::fabs(dy) > 1e-7f) t = std::min(t, hy / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::SetSpritePath(const std::string& path) {
    sprite = Sprite{};
    sprite.texturePath = path;
}

std::optional<Vector2> Image::nativeSize() const {
    if (sprite.empty()) return std::nullopt;
    if (sprite.rect) return Vector2{sprite.rect->w, sprite.rect->h};
    return PictureSize(sprite.texturePath);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    const auto size = nativeSize();
    if (!rt) return;
    if (!size) {
        Debug::LogError("Image.SetNativeSize on \"" + name() + "\": " +
                        (sprite.empty() ? std::string("no sprite") : "cannot read \"" + sprite.texturePath + "\""));
        return;
    }
    // Keep the anchors: the size delta absorbs the span.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size->x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size->y);
}

float Image::preferredWidth() const {
    const auto s = nativeSize();
    // No readable picture means a preferred size of 0, not the negative "no opinion" value.
    return s ? s->x : 0.0f;
}

float Image::preferredHeight() const {
    const auto s = nativeSize();
    return s ? s->y : 0.0f;
}

std::vector<Vector2> Image::FillPolygon(const Rect& r) const {
    auto box = [](const Rect& b) {
        return std::vector<Vector2>{{b.x, b.y}, {b.xMax(), b.y}, {b.xMax(), b.yMax()}, {b.x, b.yMax()}};
    };
    if (type != Type::Filled) return box(r);
    const float f = Mathf::Clamp01(fillAmount);
    // An empty polygon tells Draw that there is nothing to paint.
    if (f <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return {};
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * f;
            // With a width of 200 and a fill of 0.25, w is 50: the right origin covers x from 150
            // to 200 past the left edge, the left origin 0 to 50.
            return box(fillOrigin == static_cast<int>(OriginHorizontal::Right) ? Rect(r.xMax() - w, r.y, w, r.height)
                                                                               : Rect(r.x, r.y, w, r.height));
        }
        case FillMethod::Vertical: {
            const float h = r.height * f;
            return box(fillOrigin == static_cast<int>(OriginVertical::Top) ? Rect(r.x, r.yMax() - h, r.width, h)
                                                                           : Rect(r.x, r.y, r.width, h));
        }
        case FillMethod::Radial360:
            break;
    }
    // A full circle is the whole box. Draw tests the same condition to choose its rectangle path,
    // so the two must change together.
    if (f >= 1.0f) return box(r);
    // Start direction by origin: bottom, right, top, left.
    static constexpr float kStart[4] = {-Mathf::PI / 2, 0.0f, Mathf::PI / 2, Mathf::PI};
    // The origin is a plain int, so it is clamped to keep the table index in range.
    const float start = kStart[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise, so a clockwise fill has a negative sweep. A fill of 0.25
    // clockwise from the bottom runs from -pi/2 to -pi, which covers the bottom left quarter.
    const float sweep = f * 2.0f * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
    // Walk from the start angle to the end, adding the corners passed on the way. The polygon is
    // then listed counter-clockwise.
    const Vector2 c = r.center();
    std::vector<float> angles{start};
    const float corners[4] = {std::atan2(r.yMax() - c.y, r.xMax() - c.x), std::atan2(r.yMax() - c.y, r.x - c.x),
                              std::atan2(r.y - c.y, r.x - c.x), std::atan2(r.y - c.y, r.xMax() - c.x)};
    std::vector<float> passed;
    for (float corner : corners) {
        // Angle of the corner measured from `start` along the sweep's direction, in [0, 2 pi).
        float rel = (corner - start) * (sweep < 0 ? -1.0f : 1.0f);
        // The inner fmod can leave a negative remainder; adding a full turn and reducing again
        // brings it into range. In a square filled clockwise from the bottom, the bottom left
        // corner gives pi/4 and the bottom right one 7 pi/4, so a quarter sweep passes just the
        // former.
        rel = std::fmod(std::fmod(rel, 2 * Mathf::PI) + 2 * Mathf::PI, 2 * Mathf::PI);
        // The margins drop a corner lying on the start or end ray, which would repeat a point
        // already in the list.
        if (rel > 1e-6f && rel < std::fabs(sweep) - 1e-6f) passed.push_back(rel);
    }
    // Corners were tested in a fixed order; the outline needs them in the order the sweep meets
    // them.
    std::sort(passed.begin(), passed.end());
    for (float rel : passed) angles.push_back(start + rel * (sweep < 0 ? -1.0f : 1.0f));
    angles.push_back(start + sweep);
    std::vector<Vector2> poly{c};
    for (float a : angles) poly.push_back(RayToEdge(r, a));
    // A clockwise sweep produced clockwise points. Reversing all but the first restores the
    // promised winding and keeps the centre at index 0, where the fan in Draw expects it.
    if (sweep < 0) std::reverse(poly.begin() + 1, poly.end());
    return poly;
}

void Image::Draw(UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const Color tint = DrawColor(ctx.alpha);
    if (tint.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    Renderer2D& ren = ctx.renderer;
    Texture* tex = sprite.empty() ? nullptr : ren.LoadTexture(sprite.texturePath);
    ScreenRect src = sprite.rect ? *sprite.rect
                                 : ScreenRect(0, 0, tex ? static_cast<float>(tex->width()) : 1.0f,
                                              tex ? static_cast<float>(tex->height()) : 1.0f);
    if (tex && preserveAspect && src.w > 0 && src.h > 0) {
        // The smaller ratio makes both sides fit. A 50 by 50 source in a 200 by 100 rectangle gets
        // s = min(4, 2) = 2 and is drawn 100 by 100 in the middle.
        const float s = std::min(r.width / src.w, r.height / src.h);
        const Vector2 c = r.center();
        r = Rect(c.x - src.w * s * 0.5f, c.y - src.h * s * 0.5f, src.w * s, src.h * s);
    }
    const std::vector<Vector2> poly = FillPolygon(r);
    if (poly.size() < 3) return;
    // Must name exactly the cases in which FillPolygon returns a box, because the branch below
    // reads corners 0 and 2 as opposite ones.
    const bool isRect = type != Type::Filled || fillMethod != FillMethod::Radial360 || fillAmount >= 1.0f;
    if (isRect) {
        // poly is the covered box: bottom-left first, top-right third.
        const Rect part = Rect::MinMaxRect(poly[0].x, poly[0].y, poly[2].x, poly[2].y);
        // Local y runs up and the destination's runs down, so the top edge becomes the negated
        // yMax: a part from y 10 to 30 lands at -30 with height 20.
        const ScreenRect dest(part.x, -part.yMax(), part.width, part.height);
        if (!tex) {
            ren.FillRect(dest, tint);
            return;
        }
        // The matching part of the picture (its rows run top-down).
        const float u0 = (part.x - r.x) / r.width, u1 = (part.xMax() - r.x) / r.width;
        // Measured from the top edge. For a vertical fill of 0.5 from the bottom, v0 is 0.5 and v1
        // is 1, which selects the lower half of the source.
        const float v0 = (r.yMax() - part.yMax()) / r.height, v1 = (r.yMax() - part.y) / r.height;
        const ScreenRect s(src.x + u0 * src.w, src.y + v0 * src.h, (u1 - u0) * src.w, (v1 - v0) * src.h);
        ren.DrawTexture(tex, dest, tint, s);
        return;
    }
    // A pie: a triangle fan from the centre, textured by position.
    std::vector<Vertex2D> verts;
    // A polygon of n points fans into n - 2 triangles: the centre and four edge points give 3
    // triangles, 9 vertices.
    verts.reserve((poly.size() - 2) * 3);
    auto vertex = [&](Vector2 p) {
        Vertex2D v;
        v.position = {p.x, -p.y};
        v.color = tint;
        if (tex) {
            const float u = (p.x - r.x) / r.width, w = (r.yMax() - p.y) / r.height;
            // The source rectangle is in pixels, so dividing by the full texture size turns the
            // position into 0..1 coordinates, even for a sprite that is a part of a larger
            // texture.
            v.uv = {(src.x + u * src.w) / static_cast<float>(tex->width()), (src.y + w * src.h) / static_cast<float>(tex->height())};
        }
        return v;
    };
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        verts.push_back(vertex(poly[0]));
        verts.push_back(vertex(poly[i]));
        verts.push_back(vertex(poly[i + 1]));
    }
    ren.DrawTriangles(verts, tex);
}

}  // namespace engine
