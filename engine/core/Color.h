/*
 * Defines a plain value type for colours, with constants, byte conversion and blending; nothing
 * here clamps the channels themselves.
 */
#pragma once
#include <cstdint>

namespace engine {

/// Linear RGBA colour with components in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default, so Color() is opaque black, unlike clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    /// From 8-bit channels.
    static constexpr Color FromBytes(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        // Maps 0 to 0 and 255 to exactly 1; 51 becomes 0.2.
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    static Color Lerp(const Color& x, const Color& y, float t) {
        // Keeps t in [0, 1], so the blend does not run past x or y: t = 1.5 counts as 1.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// Hue, saturation, value in [0, 1] to an opaque colour.
    static Color HSVToRGB(float h, float s, float v);

    // Compares the floats exactly, so a colour that went through arithmetic may differ from its
    // constant.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
