/*
 * Measures and draws a label, with one StyleFor feeding both so that the measured layout matches
 * the drawn one. Draw asks DrawnFontSize for the size, which under best fit runs Measure
 * repeatedly against the current rectangle, then hands the styled text to the renderer. Measure
 * prefers the current renderer and falls back to EstimateSize when there is none. The preferred
 * sizes use fontSize, not the best-fit size.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer2D.h"
#include "engine/render/RichText.h"
#include "engine/render/TextStyle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {

// Rough size of text when no fonts are at hand: half an em per character, one line per "\n".
Vector2 EstimateSize(const std::string& plain, float size, float wrapWidth, float lineSpacing) {
    const float advance = size * 0.55f;
    float widest = 0.0f;
    int lines = 0;
    std::size_t start = 0;
    // The <= lets a trailing newline count as one more, empty line: "a\n" gives two lines.
    while (start <= plain.size()) {
        std::size_t nl = plain.find('\n', start);
        const std::size_t end = nl == std::string::npos ? plain.size() : nl;
        std::size_t chars = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character of
        // several bytes counts once.
        for (std::size_t i = start; i < end; ++i) chars += (static_cast<unsigned char>(plain[i]) & 0xC0) != 0x80;
        float w = static_cast<float>(chars) * advance;
        if (wrapWidth > 0.0f && w > wrapWidth) {
            lines += static_cast<int>(std::ceil(w / wrapWidth));
            w = wrapWidth;
        } else {
            ++lines;
        }
        widest = std::max(widest, w);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // For example, five characters at size 20 with line spacing 1 give 55 by 24.
    return {widest, static_cast<float>(lines) * size * 1.2f * lineSpacing};
}

}  // namespace

TextStyle Text::StyleFor(int size, float wrapWidth) const {
    TextStyle s;
    s.font = font;
    s.pixelSize = static_cast<float>(size);
    s.color = color;
    s.bold = fontStyle == FontStyle::Bold;
    s.richText = supportRichText;
    s.wrapWidth = wrapWidth;
    s.lineSpacing = lineSpacing;
    // TextAnchor numbers its values row by row, three to a row: MiddleRight is 5, so the column is
    // 2 and the row is 1.
    const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    s.align = col == 0 ? TextAlignment::Left : col == 1 ? TextAlignment::Center : TextAlignment::Right;
    s.verticalAlign = row == 0 ? TextVerticalAlignment::Top : row == 1 ? TextVerticalAlignment::Middle : TextVerticalAlignment::Bottom;
    return s;
}

Vector2 Text::Measure(int size, float wrapWidth) const {
    if (text.empty()) return {0.0f, 0.0f};
    // The renderer measures in the units of its current space: canvas units inside the UI pass,
    // pixels (equal to canvas units at scale 1) elsewhere.
    if (Renderer2D* r = Renderer2D::Current()) return r->MeasureText(text, StyleFor(size, wrapWidth));
    const std::string plain = supportRichText ? RichText::StripTags(text) : text;
    return EstimateSize(plain, static_cast<float>(size), wrapWidth, lineSpacing);
}

int Text::DrawnFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const RectTransform* rt = rectTransform();
    if (!rt) return fontSize;
    const Rect r = rt->rect();
    const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f;
    // Keeps 1 <= lo <= hi even when the minimum is set below 1 or above the maximum; in the latter
    // case the minimum wins.
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    // The largest size that fits; the minimum when nothing does.
    while (lo < hi) {
        // Rounds up so that the search ends: with lo 10 and hi 11 it tries 11, whereas rounding
        // down would try 10 and, if that fits, leave lo unchanged forever. The search relies on
        // larger sizes not fitting once a smaller one fails.
        const int mid = (lo + hi + 1) / 2;
        const Vector2 m = Measure(mid, wrap);
        // Half a unit of tolerance keeps rounding in the measurement from rejecting a size that
        // just fits.
        if (m.x <= r.width + 0.5f && m.y <= r.height + 0.5f) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

float Text::preferredWidth() const { return Measure(fontSize, 0.0f).x; }

float Text::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    // The height depends on the rectangle's current width when wrapping, so the width has to be
    // settled before this is asked.
    const float wrap = rt && horizontalOverflow == HorizontalWrapMode::Wrap ? rt->rect().width : 0.0f;
    return Measure(fontSize, wrap).y;
}

void Text::Draw(UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const Rect r = rt->rect();
    TextStyle style = StyleFor(DrawnFontSize(), horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f);
    // Replaces the plain colour from StyleFor with the one that includes the opacity left by the
    // canvas groups.
    style.color = DrawColor(ctx.alpha);
    if (style.color.a <= 0.0f) return;
    // The drawing space is y-down, so the top edge yMax becomes the smallest y: a rectangle from y
    // 10 to 40 is drawn from -40 to -10.
    ctx.renderer.DrawText(text, ScreenRect(r.x, -r.yMax(), r.width, r.height), style);
}

}  // namespace engine
