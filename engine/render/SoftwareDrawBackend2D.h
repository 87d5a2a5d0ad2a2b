#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawBackend2D.h"

namespace engine {

/// Drawing on SDL's software renderer. Triangles go through SDL_RenderGeometry, shifted by half
/// a pixel (SDL's rasteriser truncates vertices to whole pixels; the shift turns that into the
/// rounding a GPU's pixel-centre sampling gives). When the target surface is known, strips
/// (trails) are filled straight into it by a coverage rasteriser of our own, and small discs
/// (balls, pins) are blended into it from cached coverage masks: SDL's software triangles cost
/// most on the long thin slivers a feathered strip is made of, and each of SDL's texture copies
/// carries a call's worth of set-up; on a full board those were most of a frame.
class SoftwareDrawBackend2D final : public DrawBackend2D {
public:
    /// `target`: the surface the renderer draws into (may be null: strips are then meshes).
    SoftwareDrawBackend2D(SDL_Renderer* renderer, SDL_Surface* target);

    bool software() const override { return true; }
    int Submit(DrawBatch2D& batch) override;
    bool AddDisc(Renderer2D& r, DrawBatch2D& batch, Vector2 center, int outerQuarters, int innerQuarters,
                 const Color& color) override;
    bool DrawStrip(Renderer2D& r, DrawBatch2D& batch, std::span<const Vector2> sideA, std::span<const Vector2> sideB,
                   std::span<const Color> colors) override;
    bool FillPixelRect(Renderer2D& r, int x0, int y0, int x1, int y1, const Color& color) override;
    bool FillConvexPolygon(Renderer2D& r, std::span<const Vector2> points, float feather, const Color& color) override;

private:
    struct ConvexEdge {
        float nx, ny, c;  // signed distance nx x + ny y + c, positive inside
    };
    std::vector<ConvexEdge> convexEdges_;
    struct Clip {
        int x0, y0, x1, y1;
    };
    /// The coverage of a disc picture, a byte per pixel.
    struct DiscMask {
        int size = 0;
        std::vector<std::uint8_t> alpha;
    };
    /// Whether strips and discs can go straight into the target now (not while SDL draws into a
    /// texture); when they can, what SDL has queued is drawn first and `clip` is set.
    bool BeginDirect(Renderer2D& r, Clip& clip);
    const DiscMask& Disc(int outerQuarters, int innerQuarters);
    /// Fills the convex polygon `p` (3 or 4 points, either winding). Edges with `smooth[i]` set
    /// (edge i runs p[i] -> p[i+1]) get a one-pixel coverage ramp; the others are hard and owned
    /// by one side only, so neighbouring pieces of a strip meet without a seam or a double blend.
    /// The colour runs from c0 at the line m0 to c1 at m1.
    void FillPiece(const Vector2* p, int count, const bool* smooth, Vector2 m0, Vector2 m1, const Color& c0,
                   const Color& c1, const Clip& clip);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    std::unordered_map<int, DiscMask> discs_;
};

}  // namespace engine
