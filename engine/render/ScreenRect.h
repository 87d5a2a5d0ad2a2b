#pragma once
#include <algorithm>

#include "engine/core/Vector2.h"

namespace engine {

/// An axis-aligned rectangle in screen pixels: origin at the top-left corner of the window,
/// x to the right, y downwards (the drawing API's space).
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr ScreenRect() = default;
    constexpr ScreenRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}

    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool empty() const { return w <= 0.0f || h <= 0.0f; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    /// The overlap of two rectangles (zero size when they do not overlap).
    static ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
