/*
 * Sorts colours into nine families by hue and gives each family its own mark, so balls can be told
 * apart by shape as well as colour. FamilyOf feeds MarkOf, and both results have printable names.
 * A separate group of functions measures contrast: Over flattens a translucent colour first, then
 * ContrastRatio compares two luminances. Nothing here keeps state.
 */
#include "game/gameplay/look/BallColorMark.h"

#include <algorithm>
#include <cmath>

namespace Script::Look {

namespace {

// Undoes the sRGB curve, since luminance has to be summed from linear light. Values outside 0 to 1
// are clamped first.
float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

// Works on the hue angle in degrees and ignores alpha. For (1, 0.5, 0) hi is 1 and delta is 1, so
// the hue is 60 * 0.5 = 30, which is Orange.
ColorFamily FamilyOf(const engine::Color& c) {
    const float r = std::clamp(c.r, 0.0f, 1.0f), g = std::clamp(c.g, 0.0f, 1.0f), b = std::clamp(c.b, 0.0f, 1.0f);
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const float delta = hi - lo;
    // Dark or greyish colours have no dependable hue. This also catches delta 0, which the
    // divisions below could not take.
    if (hi < 0.2f || delta < 0.25f * hi) return ColorFamily::Neutral;
    float hue;
    if (hi == r) {
        hue = 60.0f * std::fmod((g - b) / delta, 6.0f);
    } else if (hi == g) {
        hue = 60.0f * ((b - r) / delta + 2.0f);
    } else {
        hue = 60.0f * ((r - g) / delta + 4.0f);
    }
    // A red that leans to blue comes out negative: (1, 0, 0.5) gives -30, which becomes 330 and
    // lands in Pink.
    if (hue < 0.0f) hue += 360.0f;
    // Borders chosen so the game's own colours sit well inside a family: honey and tangerine
    // are orange, lemon and the morphed gold yellow, mint green, sky and the multiplied ball blue.
    if (hue < 15.0f || hue >= 345.0f) return ColorFamily::Red;
    // Each upper border belongs to the next family, so a hue of exactly 42 is Yellow. The tests
    // rely on running in ascending order.
    if (hue < 42.0f) return ColorFamily::Orange;
    if (hue < 70.0f) return ColorFamily::Yellow;
    if (hue < 162.0f) return ColorFamily::Green;
    if (hue < 192.0f) return ColorFamily::Teal;
    if (hue < 245.0f) return ColorFamily::Blue;
    if (hue < 290.0f) return ColorFamily::Purple;
    return ColorFamily::Pink;
}

// No two families share a mark; keep it so when adding one, or their balls would look alike to
// someone who cannot separate the colours.
BallMark MarkOf(ColorFamily family) {
    switch (family) {
        case ColorFamily::Neutral:
            return BallMark::Bars;
        case ColorFamily::Red:
            return BallMark::Stripe;
        case ColorFamily::Orange:
            return BallMark::Dot;
        case ColorFamily::Yellow:
            return BallMark::Ring;
        case ColorFamily::Green:
            return BallMark::Plus;
        case ColorFamily::Teal:
            return BallMark::Bar;
        case ColorFamily::Blue:
            return BallMark::TwoDots;
        case ColorFamily::Purple:
            return BallMark::Cross;
        case ColorFamily::Pink:
            return BallMark::Target;
    }
    return BallMark::Bars;
}

const char* FamilyName(ColorFamily family) {
    switch (family) {
        case ColorFamily::Neutral:
            return "neutral";
        case ColorFamily::Red:
            return "red";
        case ColorFamily::Orange:
            return "orange";
        case ColorFamily::Yellow:
            return "yellow";
        case ColorFamily::Green:
            return "green";
        case ColorFamily::Teal:
            return "teal";
        case ColorFamily::Blue:
            return "blue";
        case ColorFamily::Purple:
            return "purple";
        case ColorFamily::Pink:
            return "pink";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const char* MarkName(BallMark mark) {
    switch (mark) {
        case BallMark::Bars:
            return "two bars";
        case BallMark::Stripe:
            return "stripe";
        case BallMark::Dot:
            return "dot";
        case BallMark::Ring:
            return "ring";
        case BallMark::Plus:
            return "plus";
        case BallMark::Bar:
            return "upright bar";
        case BallMark::TwoDots:
            return "two dots";
        case BallMark::Cross:
            return "cross";
        case BallMark::Target:
            return "ring and dot";
    }
    return "?";
}

// The weights add up to 1, so black gives 0 and white 1. Alpha is ignored.
float Luminance(const engine::Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminance to 21 for
// black on white, and the 0.05 keeps the divisor above zero.
float ContrastRatio(const engine::Color& a, const engine::Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Blends the stored channel values directly and treats bottom as opaque, whatever its alpha. A top
// of 1.0 with alpha 0.25 over 0.2 gives 0.2 + 0.8 * 0.25 = 0.4.
engine::Color Over(const engine::Color& top, const engine::Color& bottom) {
    const float t = std::clamp(top.a, 0.0f, 1.0f);
    return {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t, bottom.b + (top.b - bottom.b) * t,
            1.0f};
}

}  // namespace Script::Look
