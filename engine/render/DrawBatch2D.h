#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

/// A colour channel as a byte, rounded to nearest (halves up), clamped to 0..1 first.
inline std::uint8_t ColorByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
/// SDL's colour of `c`, its alpha scaled by `alphaScale`.
inline SDL_Color ToSdlColor(const Color& c, float alphaScale = 1.0f) {
    return SDL_Color{ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a * alphaScale)};
}

/// Triangles waiting for one SDL_RenderGeometry call, all sampling one texture (or none).
struct DrawBatch2D {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    int Add(Vector2 p, SDL_Color c) {
        vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
        return static_cast<int>(vertices.size()) - 1;
    }
    int Add(float x, float y, SDL_Color c, float u, float v) {
        vertices.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}});
        return static_cast<int>(vertices.size()) - 1;
    }
    /// Pending triangles that sample another texture must be drawn before adding these.
    bool NeedsFlushFor(SDL_Texture* t) const { return t != texture && !indices.empty(); }
    void Tri(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
};

}  // namespace engine
