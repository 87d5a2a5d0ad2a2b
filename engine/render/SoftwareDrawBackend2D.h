#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/DrawBackend2D.h"

namespace engine {

class BandWorkers;

/// Drawing on SDL's software renderer. Triangles are shifted by half a pixel (SDL's rasteriser
/// truncates vertices to whole pixels; the shift turns that into the rounding a GPU's pixel-centre
/// sampling gives). Textured ones go through SDL_RenderGeometry; untextured ones, when the target
/// surface is known, are rasterised here the way SDL's software renderer does it (the same
/// half-pixel grid, top-left rule, colour interpolation and blend, so the same bytes) without its
/// per-triangle scratch surface, and on the drawing threads. When the target surface is known, strips
/// (trails) are filled straight into it by a coverage rasteriser of our own, and small discs
/// (balls, pins) are blended into it from cached coverage masks: SDL's software triangles cost
/// most on the long thin slivers a feathered strip is made of, and each of SDL's texture copies
/// carries a call's worth of set-up; on a full board those were most of a frame.
///
/// With more than one thread, the direct drawing is held as a list of commands and rasterised
/// when SDL is about to draw (or the frame is read or shown), by all threads at once, each over
/// its own rows in the list's order: every pixel sees the same blends in the same order as with
/// one thread, so the picture is the same to the bit.
class SoftwareDrawBackend2D final : public DrawBackend2D {
public:
    /// `target`: the surface the renderer draws into (may be null: strips are then meshes).
    SoftwareDrawBackend2D(SDL_Renderer* renderer, SDL_Surface* target);
    ~SoftwareDrawBackend2D() override;

    bool software() const override { return true; }
    int Submit(DrawBatch2D& batch) override;
    bool AddDisc(Renderer2D& r, DrawBatch2D& batch, Vector2 center, int outerQuarters, int innerQuarters,
                 const Color& color) override;
    bool DrawStrip(Renderer2D& r, DrawBatch2D& batch, std::span<const Vector2> sideA, std::span<const Vector2> sideB,
                   std::span<const Color> colors) override;
    bool FillPixelRect(Renderer2D& r, int x0, int y0, int x1, int y1, const Color& color) override;
    bool FillConvexPolygon(Renderer2D& r, std::span<const Vector2> points, float feather, const Color& color) override;
    void Sync() override;
    void SyncBefore(int x0, int y0, int x1, int y1) override;
    void SetThreads(int threads) override;
    int threads() const override { return threads_; }

    /// The threads used when nothing else is asked: PEGFALL_DRAW_THREADS when set (1 draws
    /// everything on the calling thread), else up to 4 of the cores the process may run on.
    static int DefaultThreads();

private:
    struct Clip {
        int x0, y0, x1, y1;
    };
    /// The rows one thread rasterises: [y0, y1).
    struct Rows {
        int y0 = 0, y1 = 1 << 30;
    };
    struct ConvexEdge {
        float nx, ny, c;  // signed distance nx x + ny y + c, positive inside
    };
    /// The coverage of a disc picture, a byte per pixel.
    struct DiscMask {
        int size = 0;
        std::vector<std::uint8_t> alpha;
    };
    /// One held drawing: what it draws, under which clip, and its data (colour, mask, or the
    /// range of edges or strip points it owns in the shared lists).
    struct Command {
        enum class Kind : std::uint8_t { Rect, Convex, Disc, Strip, Triangles } kind;
        Clip clip;
        std::uint32_t color;  // ARGB for Rect, Convex and Disc
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // Rect: the pixels; Convex, Disc: the box; Strip: its rows
        int left = 0, right = 0;             // the columns it may touch: [left, right)
        std::uint32_t first = 0, count = 0;  // Convex: edges; Strip: points; Triangles: triangles
        float feather = 0.0f;
        const DiscMask* mask = nullptr;
    };
    /// One untextured triangle as SDL's software renderer sets it up: vertices on the half-pixel
    /// grid, edge functions w = a x + b y + c over pixel indices (positive inside, with the
    /// top-left rule's bias), the clipped box it loops over, and the vertex colours.
    struct GridTriangle {
        int a[3], b[3], c[3], bias[3];
        int x0, y0, x1, y1;
        int area;
        bool uniform;
        SDL_Color color[3];
    };
    /// Whether the surface can be drawn into now, with SDL's clip; what SDL has queued is drawn first.
    bool DirectClip(Clip& clip);
    /// Queues the batch's untextured triangles as SDL's software renderer would draw them.
    void SubmitOwn(const DrawBatch2D& batch, const Clip& clip);
    /// Hands `count` indices of the batch to SDL and draws them at once (what our rasteriser does not cover).
    void SubmitToSdl(const DrawBatch2D& batch, const int* indices, int count);
    /// Whether strips and discs can go straight into the target now (not while SDL draws into a
    /// texture); when they can, what SDL has queued is drawn first and `clip` is set.
    bool BeginDirect(Renderer2D& r, Clip& clip);
    const DiscMask& Disc(int outerQuarters, int innerQuarters);
    /// Draws `c` at once (one thread) or holds it for Sync.
    bool Issue(const Command& c);
    void Rasterise(const Command& c, const Rows& rows);
    void RasteriseRect(const Command& c, const Rows& rows);
    void RasteriseConvex(const Command& c, const Rows& rows);
    void RasteriseDisc(const Command& c, const Rows& rows);
    void RasteriseStrip(const Command& c, const Rows& rows);
    void RasteriseTriangles(const Command& c, const Rows& rows);
    /// Fills the convex polygon `p` (3 or 4 points, either winding). Edges with `smooth[i]` set
    /// (edge i runs p[i] -> p[i+1]) get a one-pixel coverage ramp; the others are hard and owned
    /// by one side only, so neighbouring pieces of a strip meet without a seam or a double blend.
    /// The colour runs from c0 at the line m0 to c1 at m1.
    void FillPiece(const Vector2* p, int count, const bool* smooth, Vector2 m0, Vector2 m1, const Color& c0,
                   const Color& c1, const Clip& clip, const Rows& rows);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    std::unordered_map<int, DiscMask> discs_;
    int threads_ = 1;
    std::unique_ptr<BandWorkers> workers_;
    std::vector<Command> held_;
    std::vector<ConvexEdge> edges_;                 // Convex commands' edges
    std::vector<ConvexEdge> convexScratch_;
    std::vector<Vector2> stripA_, stripB_;          // Strip commands' sides
    std::vector<Color> stripColors_;
    std::vector<GridTriangle> triangles_;           // Triangles commands' triangles
    std::int64_t heldPixels_ = 0;                   // about how many pixels the held commands touch
    std::vector<std::int64_t> rowWork_;             // the same by runs of rows
    std::vector<int> rowMinX_, rowMaxX_;            // by the same runs, the columns the held commands reach
    std::vector<int> bandCuts_;
    std::vector<std::uint32_t> bandStart_, bandFill_, bandList_;  // each band's held commands, by index
    std::vector<std::pair<int, int>> bandSpan_;                   // each held command's first and last band
};

}  // namespace engine
