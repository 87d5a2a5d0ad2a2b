#pragma once
#include <string>

#include "engine/core/Color.h"

namespace engine {

/// Horizontal placement of each text line relative to the anchor point or box.
enum class TextAlignment { Left, Center, Right };
/// Vertical placement of the text block relative to the anchor point or box.
enum class TextVerticalAlignment { Top, Middle, Bottom };

/// How a text is drawn. The font is a resource path under the assets folder ("fonts/DejaVuSans.ttf")
/// or an absolute file path; empty means the shipped default. A missing font logs an error once and
/// falls back to the default.
struct TextStyle {
    std::string font;
    /// Pixel height of the font (SDL_ttf point size at 72 dpi), before any transform scale.
    float pixelSize = 24.0f;
    Color color = Color::white();
    TextAlignment align = TextAlignment::Left;
    TextVerticalAlignment verticalAlign = TextVerticalAlignment::Top;
    bool bold = false;
    /// Parse <size=..>, <color=..>, <b> tags into runs; false draws the text as written.
    bool richText = true;
    /// Lines longer than this (pixels) wrap at spaces; 0 never wraps.
    float wrapWidth = 0.0f;
    /// Multiplier of the font's line height.
    float lineSpacing = 1.0f;
};

}  // namespace engine
