#pragma once
#include "engine/render/DrawBackend2D.h"

namespace engine {

/// Drawing on SDL's software renderer. Triangles go through SDL_RenderGeometry, shifted by half
/// a pixel (SDL's rasteriser truncates vertices to whole pixels; the shift turns that into the
/// rounding a GPU's pixel-centre sampling gives). Strips (trails) are filled straight into the
/// target surface by a coverage rasteriser of our own: SDL's software triangles cost most on the
/// long thin slivers a feathered strip is made of, and the trails of a full board were most of a
/// frame that way.
class SoftwareDrawBackend2D final : public DrawBackend2D {
public:
    /// `target`: the surface the renderer draws into (may be null: strips are then meshes).
    SoftwareDrawBackend2D(SDL_Renderer* renderer, SDL_Surface* target);

    bool software() const override { return true; }
    int Submit(DrawBatch2D& batch) override;
    bool AddDisc(Renderer2D&, DrawBatch2D&, Vector2, int, int, const Color&) override { return false; }
    bool DrawStrip(Renderer2D& r, DrawBatch2D& batch, std::span<const Vector2> sideA, std::span<const Vector2> sideB,
                   std::span<const Color> colors) override;

private:
    struct Clip {
        int x0, y0, x1, y1;
    };
    /// Fills the convex polygon `p` (3 or 4 points, either winding). Edges with `smooth[i]` set
    /// (edge i runs p[i] -> p[i+1]) get a one-pixel coverage ramp; the others are hard and owned
    /// by one side only, so neighbouring pieces of a strip meet without a seam or a double blend.
    /// The colour runs from c0 at the line m0 to c1 at m1.
    void FillPiece(const Vector2* p, int count, const bool* smooth, Vector2 m0, Vector2 m1, const Color& c0,
                   const Color& c1, const Clip& clip);

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
};

}  // namespace engine
