#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/TextRun.h"

namespace engine {

/// The rich-text markup of labels and 3D texts:
///   <size=N> (pixels), <size=150%> (of the enclosing size), <size=+N>/<size=-N>, closed by </size>;
///   <color=#RGB|#RRGGBB|#RRGGBBAA|name> (names: red, green, blue, white, black, yellow, cyan,
///   magenta, grey/gray, orange, purple, lightblue, brown, lime, clear), closed by </color>;
///   <b>...</b>.
/// Tags nest. A tag that is not understood (unknown name, bad value) stays in the text literally,
/// and a closing tag without its opener is shown as written, so a typo is visible, never fatal.
class RichText {
public:
    /// Splits `text` into runs; consecutive characters with equal style share a run; "\n" ends a line.
    static std::vector<TextRun> Parse(std::string_view text, float baseSize, const Color& baseColor,
                                      bool baseBold = false);
    /// The same text with every understood tag removed.
    static std::string StripTags(std::string_view text);
    /// A colour from "#RGB", "#RRGGBB", "#RRGGBBAA" or a name; nothing when not understood.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
