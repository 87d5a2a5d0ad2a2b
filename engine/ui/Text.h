#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct TextStyle;

/// A text label drawn inside its rectangle. Rich text (when supportRichText) understands
/// <b>, <color=...> and <size=...> tags as RichText describes. With best fit the size shrinks
/// (down to resizeTextMinSize, at most resizeTextMaxSize) until the text fits the rectangle.
/// Measuring needs the renderer's fonts; without a renderer (headless tests without a window)
/// sizes are estimated from the character count.
class Text : public Graphic, public ILayoutElement {
public:
    enum class FontStyle { Normal = 0, Bold = 1 };
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

    std::string TypeName() const override { return "Text"; }

    Text() { color = Color::FromBytes(50, 50, 50); }

    std::string text;
    /// Font resource path; empty for the shipped default.
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// The size the text is drawn at in its current rectangle (best fit applied).
    int DrawnFontSize() const;
    /// The style used for drawing and measuring at `size`.
    TextStyle StyleFor(int size, float wrapWidth) const;
    /// Width and height of the text at `size`, wrapped at `wrapWidth` (0: no wrapping), in canvas units.
    Vector2 Measure(int size, float wrapWidth) const;

    void Draw(UiDrawContext& ctx) override;

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
};

}  // namespace engine
