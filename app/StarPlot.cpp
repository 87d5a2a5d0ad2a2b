/*
 * Paints a stacked bar chart into an in-memory RGB canvas and saves it as a PNG. DrawStarPlot
 * sizes the canvas from the number of rows, makes sure SDL_ttf is running, then paints title,
 * grid, bars and legend in that order, so later shapes cover earlier ones. Layout coordinates grow
 * downwards, and the flip to the texture's row order happens once, in ToTexture. Text is drawn by
 * blending glyph coverage into the canvas, so the fonts are needed only until the last label is
 * painted.
 */
#include "app/StarPlot.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/Resources.h"

namespace pegfall {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{250, 250, 247};
constexpr Rgb kAxis{60, 60, 60};
constexpr Rgb kGrid{220, 220, 215};
constexpr Rgb kThree{232, 160, 20};
constexpr Rgb kTwo{240, 200, 90};
constexpr Rgb kOne{246, 228, 170};
constexpr Rgb kLost{200, 200, 205};

/// A top-down RGB canvas (y grows downwards, as the layout is written).
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<std::size_t>(w * h), kBackground) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // The rectangle is half-open: x1 and y1 are not painted, so a bar segment of height 0 draws
    // nothing. Clipping to the canvas lets callers pass edges outside it.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) pixels_[static_cast<std::size_t>(y * w_ + x)] = c;
    }
    // Integer mix of the new colour over the old one: alpha 255 gives exactly c, and alpha 128
    // with 60 over 250 gives (60 * 128 + 250 * 127) / 255 = 154. Pixels outside the canvas are
    // dropped, so long labels are cut off at the edge.
    void Blend(int x, int y, Rgb c, uint8_t alpha) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha == 0) return;
        Rgb& p = pixels_[static_cast<std::size_t>(y * w_ + x)];
        auto mix = [alpha](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * alpha + b * (255 - alpha)) / 255); };
        p = {mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b)};
    }
    /// Text with its left (or centre, or right) edge at x and its top at y; rotated a quarter
    /// turn anticlockwise when `vertical` (for long map names under narrow bars).
    void Text(TTF_Font* font, const std::string& text, int x, int y, Rgb c, int align = 0, bool vertical = false) {
        if (!font || text.empty()) return;
        // Rendered in white because only the alpha channel is read back; the colour comes from c
        // in Blend.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        // The fixed format puts alpha in the top byte of each 32-bit pixel, which the shift by 24
        // below relies on.
        SDL_Surface* a = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!a) return;
        // A turned text is as wide on the canvas as its surface is high, so alignment must use
        // that side.
        const int tw = vertical ? a->h : a->w;
        const int left = align == 0 ? x : align == 1 ? x - tw / 2 : x - tw;
        SDL_LockSurface(a);
        for (int sy = 0; sy < a->h; ++sy) {
            // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond its
            // pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + sy * a->pitch);
            for (int sx = 0; sx < a->w; ++sx) {
                const uint8_t alpha = static_cast<uint8_t>(row[sx] >> 24);
                if (vertical) {
                    // Source columns run upwards, so the text reads from bottom to top while y
                    // stays its upper end: with a 40 pixel wide text, column 0 lands at y + 39 and
                    // column 39 at y.
                    Blend(left + sy, y + (a->w - 1 - sx), c, alpha);
                } else {
                    Blend(left + sx, y + sy, c, alpha);
                }
            }
        }
        SDL_UnlockSurface(a);
        SDL_FreeSurface(a);
    }
    engine::Texture2D ToTexture() const {
        engine::Texture2D t(w_, h_, engine::TextureFormat::RGB24);
        auto& d = t.data();
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Rgb& p = pixels_[static_cast<std::size_t>(y * w_ + x)];
                const std::size_t at = static_cast<std::size_t>(((h_ - 1 - y) * w_ + x) * 3);  // bottom row first
                d[at] = p.r;
                d[at + 1] = p.g;
                d[at + 2] = p.b;
            }
        }
        return t;
    }

private:
    int w_, h_;
    std::vector<Rgb> pixels_;
};

}  // namespace

bool DrawStarPlot(const std::vector<MapRow>& rows, const std::string& path, std::string& error) {
    const int bar = 34, gap = 14, left = 70, right = 170, top = 50, plotH = 320, bottom = 110;
    // At least one slot, so an empty list still gives a chart with axis and legend.
    const int n = std::max<int>(1, static_cast<int>(rows.size()));
    // The minimum of 560 holds up to six maps (70 + 6 * 48 + 170 = 528); from seven on (576) the
    // bars set the width.
    Canvas c(std::max(560, left + n * (bar + gap) + right), top + plotH + bottom);

    // SDL_ttf is shut down at the end only if it was started here; a caller already using it keeps
    // it running.
    const bool ttfWasUp = TTF_WasInit() > 0;
    if (!ttfWasUp && TTF_Init() != 0) {
        error = std::string("no fonts: ") + TTF_GetError();
        return false;
    }
    const std::string fontPath = (std::filesystem::path(engine::Resources::Root()) / "fonts" / "DejaVuSans.ttf").string();
    // A font that fails to open is not an error: Text ignores a null font, and the chart is drawn
    // without those labels.
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 13);
    TTF_Font* title = TTF_OpenFont(fontPath.c_str(), 16);

    c.Text(title, "Share of runs won with 1, 2 and 3 stars, per map", left, 14, kAxis);
    // Grid lines and the share axis.
    for (int pct = 0; pct <= 100; pct += 25) {
        // Multiplying before dividing keeps the integer result exact: 25% gives 370 - 320 * 25 /
        // 100 = 290.
        const int y = top + plotH - plotH * pct / 100;
        c.Fill(left, y, left + n * (bar + gap), y + 1, pct == 0 ? kAxis : kGrid);
        c.Text(font, std::to_string(pct) + "%", left - 8, y - 8, kAxis, 2);
    }
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const MapRow& r = rows[static_cast<std::size_t>(i)];
        // Half a gap on either side centres each bar in its 48 pixel slot: the first spans 77 to
        // 111, the second starts at 125.
        const int x = left + gap / 2 + i * (bar + gap);
        int y = top + plotH;
        // The clamp keeps shares that add up to slightly more than 1 from giving a negative
        // remainder.
        const double lost = std::max(0.0, 1.0 - r.threeStarShare - r.twoStarShare - r.oneStarShare);
        for (const auto& [share, colour] : {std::pair{r.threeStarShare, kThree}, std::pair{r.twoStarShare, kTwo},
                                            std::pair{r.oneStarShare, kOne}, std::pair{lost, kLost}}) {
            // Each segment starts where the previous one ended, so there are no seams. Heights are
            // rounded separately, so a full bar can miss 320 by a pixel or two.
            const int h = static_cast<int>(std::lround(share * plotH));
            c.Fill(x, y - h, x + bar, y, colour);
            y -= h;
        }
        c.Text(font, r.map + (r.cpi ? " (cpi)" : ""), x + bar / 2 - 8, top + plotH + 6, kAxis, 0, true);
    }
    // Legend.
    const int lx = left + n * (bar + gap) + 20;
    int ly = top + 10;
    for (const auto& [label, colour] : {std::pair{"3 stars", kThree}, std::pair{"2 stars", kTwo}, std::pair{"1 star", kOne},
                                        std::pair{"lost", kLost}}) {
        c.Fill(lx, ly, lx + 16, ly + 16, colour);
        c.Text(font, label, lx + 24, ly, kAxis);
        ly += 26;
    }
    // Fonts must be closed before TTF_Quit, and both come before saving so that a failed write
    // leaves nothing open.
    if (font) TTF_CloseFont(font);
    if (title) TTF_CloseFont(title);
    if (!ttfWasUp) TTF_Quit();

    const engine::Texture2D t = c.ToTexture();
    if (!t.SavePNG(path)) {
        error = "the PNG could not be written";
        return false;
    }
    return true;
}

}  // namespace pegfall
