#pragma once
#include <memory>
#include <vector>

#include "engine/render/DrawBackend2D.h"

namespace engine {

/// Drawing on a hardware SDL renderer (OpenGL and the like): every disc is a quad of one atlas
/// texture and every strip segment one quad sampling a coverage texture, so a frame of balls
/// with trails goes to the GPU in a few large batches.
class HardwareDrawBackend2D final : public DrawBackend2D {
public:
    explicit HardwareDrawBackend2D(SDL_Renderer* renderer);
    ~HardwareDrawBackend2D() override;

    bool software() const override { return false; }
    int Submit(DrawBatch2D& batch) override;
    bool AddDisc(Renderer2D& r, DrawBatch2D& batch, Vector2 center, int outerQuarters, int innerQuarters,
                 const Color& color) override;
    bool DrawStrip(Renderer2D& r, DrawBatch2D& batch, std::span<const Vector2> sideA, std::span<const Vector2> sideB,
                   std::span<const Color> colors) override;
    bool FillPixelRect(Renderer2D& r, int x0, int y0, int x1, int y1, const Color& c) override;
    bool FillConvexPolygon(Renderer2D& r, std::span<const Vector2> points, float feather, const Color& c) override;
    void ReleaseTextures() override;

private:
    /// Draws the scratch triangles at once, blended or, for opaque ones, with blending off (each
    /// pixel takes their colour, as blending would give, without reading what is there).
    void DrawScratch(bool blend);
    DrawBatch2D scratch_;
    std::vector<Vector2> normals_, offsets_;
    class DiscAtlas;
    class BandCoverage;
    SDL_Renderer* renderer_;
    std::unique_ptr<DiscAtlas> atlas_;
    std::unique_ptr<BandCoverage> band_;
};

}  // namespace engine
