#pragma once
#include "engine/core/Color.h"

namespace Script::Look {

/// The family a ball colour belongs to, by hue (or neutral for greys, white and black). Each
/// family carries its own mark so that a change of colour also reads as a change of shape.
enum class ColorFamily { Neutral, Red, Orange, Yellow, Green, Teal, Blue, Purple, Pink };

/// The mark drawn over a ball in the colour-blind look; one per ColorFamily.
enum class BallMark { Bars, Stripe, Dot, Ring, Plus, Bar, TwoDots, Cross, Target };

/// Every family, in declaration order (for tables and tests).
inline constexpr ColorFamily kColorFamilies[] = {ColorFamily::Neutral, ColorFamily::Red,    ColorFamily::Orange,
                                                 ColorFamily::Yellow,  ColorFamily::Green,  ColorFamily::Teal,
                                                 ColorFamily::Blue,    ColorFamily::Purple, ColorFamily::Pink};

/// The family of `color` (alpha ignored): saturation below 0.25 or value below 0.2 is neutral,
/// otherwise the hue picks it.
ColorFamily FamilyOf(const engine::Color& color);
/// The mark of a family.
BallMark MarkOf(ColorFamily family);
/// MarkOf(FamilyOf(color)).
inline BallMark MarkForColor(const engine::Color& color) { return MarkOf(FamilyOf(color)); }
const char* FamilyName(ColorFamily family);
const char* MarkName(BallMark mark);
/// Relative luminance (sRGB), 0 .. 1.
float Luminance(const engine::Color& color);
/// The contrast ratio of two opaque colours, 1 .. 21 (alpha ignored).
float ContrastRatio(const engine::Color& a, const engine::Color& b);
/// `top` blended over the opaque `bottom` by top's alpha; the result is opaque.
engine::Color Over(const engine::Color& top, const engine::Color& bottom);

}  // namespace Script::Look
