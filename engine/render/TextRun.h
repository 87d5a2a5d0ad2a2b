#pragma once
#include <string>

#include "engine/core/Color.h"

namespace engine {

/// A piece of text with one size, colour and weight, as produced by RichText::Parse.
/// A run never contains a line break; `lineBreakAfter` marks where a line ends.
struct TextRun {
    std::string text;
    float size = 24.0f;
    Color color = Color::white();
    bool bold = false;
    bool lineBreakAfter = false;
    bool operator==(const TextRun&) const = default;
};

}  // namespace engine
