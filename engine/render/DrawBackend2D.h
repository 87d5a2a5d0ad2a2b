#pragma once
#include <memory>
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/DrawBatch2D.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Renderer2D;

/// The part of Renderer2D's drawing that differs between SDL's software renderer (headless, and
/// a window without a GPU) and a hardware one: how batched triangles reach SDL, and the fast
/// ways to draw small discs and trail strips. Renderer2D tessellates everything else itself.
class DrawBackend2D {
public:
    virtual ~DrawBackend2D() = default;

    /// The backend for `renderer`. `target` is the memory surface a software renderer draws
    /// into, when the caller knows it (headless); the software backend draws strips straight into it.
    static std::unique_ptr<DrawBackend2D> Create(SDL_Renderer* renderer, SDL_Surface* target);

    virtual bool software() const = 0;
    /// Sends the batch to SDL; returns how many triangles it drew. The caller clears the batch.
    virtual int Submit(DrawBatch2D& batch) = 0;
    /// Adds a disc picture (radii in quarter pixels) centred at `center` (screen pixels) to the
    /// batch, flushing through `r` when needed. False: the caller copies a cached picture instead.
    virtual bool AddDisc(Renderer2D& r, DrawBatch2D& batch, Vector2 center, int outerQuarters, int innerQuarters,
                         const Color& color) = 0;
    /// Draws a strip between its two sides (screen pixels, one point of each side per strip
    /// point) with a colour per point, smooth along both sides. False: the caller draws it as a
    /// feathered mesh.
    virtual bool DrawStrip(Renderer2D& r, DrawBatch2D& batch, std::span<const Vector2> sideA,
                           std::span<const Vector2> sideB, std::span<const Color> colors) = 0;
    /// Fills the whole pixels [x0, x1) x [y0, y1) (screen, before the clip) with one colour,
    /// flushing through `r` when needed. False: the caller draws it as triangles.
    virtual bool FillPixelRect(Renderer2D&, int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, const Color&) { return false; }
    /// Fills a convex polygon (screen pixels, either winding) in one colour with a smooth rim
    /// running from full colour `feather` pixels inside each edge to none `feather` outside,
    /// flushing through `r` when needed. False: the caller draws it as triangles.
    virtual bool FillConvexPolygon(Renderer2D&, std::span<const Vector2> /*points*/, float /*feather*/, const Color&) { return false; }
    /// Draws whatever the backend still holds (before SDL draws, and before the frame is read
    /// or shown).
    virtual void Sync() {}
    /// Draws what it holds that must be on the surface before SDL draws into the pixels
    /// [x0, x1) x [y0, y1) (screen); the rest may wait, as nothing SDL draws there overlaps it.
    virtual void SyncBefore(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/) { Sync(); }
    /// The threads the backend may draw with (1: all on the calling thread); ignored where it
    /// does not draw by itself.
    virtual void SetThreads(int /*threads*/) {}
    virtual int threads() const { return 1; }
    /// Textures the backend made go before the SDL renderer does.
    virtual void ReleaseTextures() {}
};

}  // namespace engine
