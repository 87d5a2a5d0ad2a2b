#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Affine2D.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/StripPoint.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"
#include "engine/render/Vertex2D.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class TextCache;
class DrawBackend2D;

/// Immediate-mode 2D drawing on an SDL renderer.
///
/// Coordinates: screen pixels, origin top-left, y down, mapped through the current transform
/// (identity unless pushed: the world pass pushes the camera's world-to-screen map, so renderers
/// draw in world units). Filled shapes are triangle meshes with a feathered one-pixel alpha rim
/// (measured on screen after the transform), so edges look smooth at any scale and rotation.
/// Colours are straight (not premultiplied) alpha, blended over what is there.
/// Every call is safe with degenerate input (zero radius, fewer than three points, empty text,
/// null texture): it draws nothing.
class Renderer2D {
public:
    /// Draws on `renderer` (not owned; it must outlive this object). Becomes Current().
    /// `softwareTarget`: the memory surface a software renderer draws into, when known (headless
    /// output); trails are then filled into it directly.
    explicit Renderer2D(SDL_Renderer* renderer, SDL_Surface* softwareTarget = nullptr);
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    /// The renderer the render system draws with (the most recently created one still alive).
    static Renderer2D* Current();

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// Size of the output in pixels (window or headless surface).
    int outputWidth() const;
    int outputHeight() const;
    /// The 9:16 board area of the output (letterboxed); the whole output until SetViewport.
    ScreenRect viewport() const { return viewport_; }
    void SetViewport(const ScreenRect& r) { viewport_ = r; }

    /// Fills the whole output (ignores transform, honours nothing else).
    void Clear(const Color& c);
    /// Called by the render system at the start of each frame: resets the state and the counters.
    void BeginFrame();
    /// Back to identity transform and no clip (each draw pass starts like this).
    void ResetState();
    /// Draws everything asked so far: sends the batched triangles to SDL and has the backend
    /// draw what it holds (done automatically before pictures, read-back and at the end of
    /// each pass).
    void Flush();
    /// Sends the batched triangles to SDL (before a clip change, or before the backend draws
    /// by itself).
    void FlushBatch();

    // ---- transform ----
    /// current ← current * m (m applies first, in the space of the caller).
    void PushTransform(const Affine2D& m);
    void PopTransform();
    const Affine2D& transform() const { return transforms_.back(); }

    // ---- clipping (screen pixels, never transformed) ----
    /// Restricts drawing to r intersected with the current clip.
    void PushClipRect(const ScreenRect& r);
    void PopClipRect();
    /// The active clip, or nothing when unclipped.
    std::optional<ScreenRect> clipRect() const;

    // ---- shapes (positions and sizes in the current transform's space) ----
    void FillRect(const ScreenRect& r, const Color& c);
    /// Corners rounded with `radius` (clamped to half the shorter side).
    void FillRoundedRect(const ScreenRect& r, float radius, const Color& c);
    void FillCircle(Vector2 center, float radius, const Color& c);
    /// An annulus, or an arc of it: from `startDegrees` (0 = +x, counter-clockwise in a y-up
    /// space) over `sweepDegrees`.
    void FillRing(Vector2 center, float innerRadius, float outerRadius, const Color& c, float startDegrees = 0.0f,
                  float sweepDegrees = 360.0f);
    /// A convex polygon in either winding. A concave one draws as its triangle fan (no error).
    void FillConvexPolygon(std::span<const Vector2> points, const Color& c);
    /// A line of `width` (in the current space; at least one screen pixel is drawn).
    void DrawLine(Vector2 a, Vector2 b, float width, const Color& c);
    void DrawPolyline(std::span<const Vector2> points, float width, const Color& c, bool closed = false);
    void DrawRectOutline(const ScreenRect& r, float width, const Color& c);
    void DrawCircleOutline(Vector2 center, float radius, float width, const Color& c);
    /// A strip through the points with per-point width and colour (trails), feathered at its sides.
    void DrawStrip(std::span<const StripPoint> points);
    /// Raw triangles, three vertices each (or by `indices`), with per-vertex colours and an optional
    /// texture; no feathering.
    void DrawTriangles(std::span<const Vertex2D> vertices, const Texture* texture = nullptr,
                       std::span<const int> indices = {});
    /// A texture stretched over `dest`, modulated by `tint`; `source` in texture pixels (whole
    /// texture when absent); flips mirror the picture inside `dest`. The texture's top row lands on
    /// the edge y = dest.y and its bottom row on y = dest.y + dest.h: in a y-up space (the world
    /// pass) give the top edge as dest.y and a negative dest.h to see the picture upright.
    void DrawTexture(const Texture* texture, const ScreenRect& dest, const Color& tint = Color::white(),
                     std::optional<ScreenRect> source = std::nullopt, bool flipX = false, bool flipY = false);

    // ---- text ----
    /// Size of the text block (width of the widest line, total height) in the current space's units
    /// (pixels at identity), with rich-text tags applied when style.richText.
    Vector2 MeasureText(std::string_view text, const TextStyle& style);
    /// Draws text placed at `anchor` by the style's alignments (Left/Top: anchor is the top-left
    /// corner; Center/Middle: the centre; ...). Returns the block's rectangle in the current space.
    ScreenRect DrawText(std::string_view text, Vector2 anchor, const TextStyle& style);
    /// Draws text aligned inside `box` by the style's alignments. Lines wrap at style.wrapWidth
    /// when it is set (0: no wrapping; pass box.w to wrap at the box).
    ScreenRect DrawText(std::string_view text, const ScreenRect& box, const TextStyle& style);

    // ---- textures ----
    /// A picture from the assets folder (or an absolute path), cached by path. nullptr when it
    /// cannot be loaded (logged once per path).
    Texture* LoadTexture(const std::string& path);
    /// A texture from 8-bit RGBA pixels (row-major, top row first), cached under `name`
    /// (replacing an earlier one of that name; pointers to the old one become invalid).
    Texture* CreateTexture(const std::string& name, int width, int height, const uint8_t* rgba);

    // ---- read back ----
    /// The pixels drawn so far this frame (call before present): 8-bit RGB, rows from the top or,
    /// with bottomLeftOrigin, from the bottom. False (and empty) when the renderer cannot read.
    bool ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height, bool bottomLeftOrigin = false) const;

    /// Off: no feathered rims (faster, jagged); on by default.
    void SetAntialiasing(bool on) { antialias_ = on; }
    /// Threads the software backend rasterises with (1: all on the calling thread; the picture
    /// is the same either way).
    void SetDrawThreads(int threads);
    int drawThreads() const;
    bool antialiasing() const { return antialias_; }

    /// Triangles submitted since BeginFrame (for benchmarks and tests).
    int64_t trianglesThisFrame() const { return triangles_; }
    /// Number of cached text textures (for tests of the cache).
    int textCacheSize() const;
    /// Text textures unused for this many frames are freed.
    void SetTextCacheLifetime(int frames);

private:
    struct Batch;
    bool ClippedAway() const { return clipEmpty_; }
    /// Convex polygon already in screen pixels, feathered when antialiasing.
    void FillScreenPolygon(std::span<const Vector2> screenPts, const Color& c, bool feather = true);
    /// The band between two polylines of equal length (screen pixels), colours per point (or one),
    /// feathered along both sides.
    void FillScreenBand(std::span<const Vector2> sideA, std::span<const Vector2> sideB,
                        std::span<const Color> colors, bool closed);
    int SegmentsFor(float screenRadius, float sweepDegrees) const;
    /// Half the width of the feathered rim. SDL's software rasteriser snaps vertices to whole
    /// pixels, which would collapse a one-pixel rim; there the rim is two pixels wide.
    float FeatherHalfWidth() const { return software_ ? 1.0f : 0.5f; }
    float ScreenRadius(float localRadius) const;
    void ApplyClip();
    /// Draws part `src` (texture pixels) of a texture over `destLocal` in the current space.
    void Blit(SDL_Texture* tex, const ScreenRect& src, const ScreenRect& destLocal, const Color& tint, bool flipX,
              bool flipY, bool snapToPixels);
    ScreenRect LayoutText(std::string_view text, Vector2 anchor, const TextStyle& style, bool draw);
    /// Discs up to this screen radius are drawn from cached pictures, larger ones as meshes.
    static constexpr float kMaxDiscRadius = 64.0f;
    /// A white disc (or ring with an inner radius) of radii given in quarter pixels, cached.
    SDL_Texture* DiscTexture(int outerQuarters, int innerQuarters, int& size);
    void DrawDisc(Vector2 screenCenter, float screenRadius, const Color& c, float innerScreenRadius = 0.0f);

    SDL_Renderer* renderer_;
    std::unique_ptr<DrawBackend2D> backend_;  // software or hardware: see DrawBackend2D
    ScreenRect viewport_;
    std::vector<Affine2D> transforms_{Affine2D::Identity()};
    std::vector<ScreenRect> clips_;
    bool clipEmpty_ = false;
    bool antialias_ = true;
    bool software_ = false;
    int64_t triangles_ = 0;
    std::unique_ptr<Batch> batch_;
    std::unique_ptr<TextCache> text_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    std::unordered_map<int, std::unique_ptr<Texture>> discs_;
    std::unordered_set<std::string> failedTextures_;
};

}  // namespace engine
