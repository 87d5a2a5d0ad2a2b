/*
 * Turns shapes, strips, text and pictures given in local units into screen triangles or SDL
 * copies. A shape method maps its points with the current transform into scratch buffers,
 * FillScreenPolygon or FillScreenBand add vertices and indices to the shared batch, and FlushBatch
 * hands that batch to the backend. Calls that go to SDL directly first flush the batch and have
 * the backend finish what it holds, which keeps the drawing order. Transforms and clips are
 * stacks; a clip change flushes first, because the clip acts when triangles are submitted.
 * BeginFrame resets both stacks, the triangle count and the text cache's frame.
 */
#include "engine/render/Renderer2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/render/AssetFile.h"
#include "engine/render/DiscPicture.h"
#include "engine/render/DrawBackend2D.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/PolygonRim.h"
#include "engine/render/RichText.h"
#include "engine/render/TextCache.h"

namespace engine {

// The batched triangles, plus the scratch buffers of the tessellators, kept from frame to frame so
// drawing does not allocate.
struct Renderer2D::Batch : DrawBatch2D {
    // Scratch for one call at a time (no drawing call nests inside another's use of these).
    std::vector<Vector2> polygon, normals, offsets;        // FillScreenPolygon
    // Kept apart from polygon, because FillScreenPolygon reads this buffer as its input while it
    // rebuilds polygon.
    std::vector<Vector2> shape;                            // points of a circle, rounded box, polygon
    std::vector<Vector2> sideA, sideB;                     // bands: rings, polylines, strips
    std::vector<Color> colors;                             // strips
    std::vector<StripPoint> strip;                         // DrawStrip's cleaned and simplified points
    std::vector<Vector2> stripScreen;
    std::vector<float> along;
    // Indexes into strip of the points that survive simplification, in ascending order.
    std::vector<size_t> keep;
};

namespace {

// In creation order, so the back is the newest renderer still alive; when that one goes, Current
// falls back to the one before it.
std::vector<Renderer2D*>& LiveRenderers() {
    static std::vector<Renderer2D*> live;
    return live;
}

SDL_Color ToSdl(const Color& c, float alphaScale = 1.0f) { return ToSdlColor(c, alphaScale); }

Vector2 Perp(Vector2 v) { return {-v.y, v.x}; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum. The sign tells the winding: (0,0), (1,0), (1,1), (0,1) gives +1, and the same
// points in reverse give -1.
float SignedArea(std::span<const Vector2> p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

}  // namespace

Renderer2D::Renderer2D(SDL_Renderer* renderer, SDL_Surface* softwareTarget)
    : renderer_(renderer),
      backend_(DrawBackend2D::Create(renderer, softwareTarget)),
      batch_(std::make_unique<Batch>()),
      text_(std::make_unique<TextCache>(renderer)) {
    LiveRenderers().push_back(this);
    software_ = backend_->software();
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    viewport_ = {0, 0, static_cast<float>(outputWidth()), static_cast<float>(outputHeight())};
}

// The SDL renderer is not destroyed here, so whoever passed it in has to keep it alive until this
// has run.
Renderer2D::~Renderer2D() {
    backend_->ReleaseTextures();  // its textures go while the SDL renderer still lives
    batch_.reset();
    discs_.clear();
    textures_.clear();
    text_.reset();
    std::erase(LiveRenderers(), this);
}

Renderer2D* Renderer2D::Current() { return LiveRenderers().empty() ? nullptr : LiveRenderers().back(); }

int Renderer2D::outputWidth() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer2D::outputHeight() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer2D::Clear(const Color& c) {
    // Shapes queued before the clear must reach the target first, or they would appear on top of
    // the cleared picture.
    Flush();
    SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
}

void Renderer2D::BeginFrame() {
    // Runs before the counter is zeroed, so triangles left over from the last frame are not
    // counted in the new one.
    ResetState();
    triangles_ = 0;
    text_->NextFrame();
}

void Renderer2D::ResetState() {
    // The leftovers belong to the old clip, so they are submitted before the clip stack is
    // emptied.
    FlushBatch();
    // One identity entry stays at the bottom of the stack; PopTransform refuses to remove it, so
    // there is a current transform even after unbalanced pops.
    transforms_.assign(1, Affine2D::Identity());
    clips_.clear();
    ApplyClip();
}

void Renderer2D::FlushBatch() {
    Batch& b = *batch_;
    // With an empty clip the queued triangles are dropped. SDL still has the previous clip
    // rectangle at that point, so submitting them would draw them there. Clearing the vectors
    // keeps their capacity for the next batch.
    if (!b.indices.empty() && !clipEmpty_) triangles_ += backend_->Submit(b);
    b.vertices.clear();
    b.indices.clear();
}

// FlushBatch only passes triangles to the backend, which may hold them for a while. Sync makes it
// draw them, so use this one before calling SDL directly or reading pixels.
void Renderer2D::Flush() {
    FlushBatch();
    backend_->Sync();
}

void Renderer2D::SetDrawThreads(int threads) { backend_->SetThreads(threads); }

int Renderer2D::drawThreads() const { return backend_->threads(); }

// The new map is combined with the current one, so nested pushes add up and drawing code needs
// only the top entry.
void Renderer2D::PushTransform(const Affine2D& m) { transforms_.push_back(transform() * m); }

void Renderer2D::PopTransform() {
    if (transforms_.size() > 1) transforms_.pop_back();
}

void Renderer2D::PushClipRect(const ScreenRect& r) {
    FlushBatch();
    // The rectangle is in screen pixels and is not transformed. Storing the intersection means a
    // nested clip can only shrink the area: 50 to 150 inside 0 to 100 becomes 50 to 100, and
    // popping brings back 0 to 100 without recomputing.
    clips_.push_back(clips_.empty() ? r : ScreenRect::Intersect(clips_.back(), r));
    ApplyClip();
}

void Renderer2D::PopClipRect() {
    FlushBatch();
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

std::optional<ScreenRect> Renderer2D::clipRect() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

void Renderer2D::ApplyClip() {
    clipEmpty_ = false;
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const ScreenRect& c = clips_.back();
    // The edges are rounded, not the size, so two clips that share an edge still meet on the same
    // pixel. For example x = 0.4 with w = 10.4 has edges 0.4 and 10.8, which become 0 and 11, a
    // width of 11.
    int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
    int x1 = static_cast<int>(std::lround(c.xMax())), y1 = static_cast<int>(std::lround(c.yMax()));
    if (x1 <= x0 || y1 <= y0) {
        // SDL reads an empty clip rect as "no clipping"; we draw nothing instead.
        clipEmpty_ = true;
        return;
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
}

// ---------------------------------------------------------------------------------------------
// Tessellation

int Renderer2D::SegmentsFor(float screenRadius, float sweepDegrees) const {
    float sweep = std::clamp(std::fabs(sweepDegrees), 0.0f, 360.0f) / 360.0f;
    // A full circle gets at least 8 segments and a quarter at least 3 (8 * 0.25 is 2, raised to
    // 3).
    int minSeg = std::max(3, static_cast<int>(std::ceil(8 * sweep)));
    // Written as a negation so that a NaN radius also ends here instead of reaching the arithmetic
    // below.
    if (!(screenRadius > 0.3f)) return minSeg;
    // Chord error of at most ~0.25 px: the edge looks round after the feathering.
    float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - 0.25f / screenRadius));
    // A chord spanning the angle step strays radius * (1 - cos(step / 2)) from the arc, and step
    // was solved from that. For radius 50 and a full turn, acos(0.995) is about 0.1, step about
    // 0.2, and 6.283 / 0.2 rounds up to 32 segments.
    int n = static_cast<int>(std::ceil(sweep * 2.0f * Mathf::PI / std::max(step, 1e-3f)));
    return std::clamp(n, minSeg, 512);
}

float Renderer2D::ScreenRadius(float localRadius) const {
    const Affine2D& t = transform();
    // These are the lengths of the mapped x and y axes. The larger one counts, so a circle
    // stretched into an ellipse has enough segments for its long side: radius 10 under scales 2
    // and 3 gives 30.
    float sx = std::sqrt(t.a * t.a + t.b * t.b), sy = std::sqrt(t.c * t.c + t.d * t.d);
    return std::fabs(localRadius) * std::max(sx, sy);
}

// Shapes at least this large (screen pixels) may be filled by the backend directly.
constexpr float kDirectPolygonArea = 4096.0f;

// Fills a convex polygon given in screen pixels, in either winding. Triangles fan out from one
// vertex, so a concave outline would be filled wrongly. With feathering the edge is a rim that
// goes from the full colour to transparent across the true outline; without it the fan alone is
// queued.
void Renderer2D::FillScreenPolygon(std::span<const Vector2> in, const Color& c, bool feather) {
    if (in.size() < 3 || c.a <= 0.0f || clipEmpty_) return;
    std::vector<Vector2>& p = batch_->polygon;
    p.clear();
    for (const Vector2& v : in) {
        // One non-finite vertex drops the whole polygon. Points closer than 0.0001 pixel to the
        // one before are merged, because an edge without length has no normal to build the rim
        // from.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
        if (p.empty() || (v - p.back()).sqrMagnitude() > 1e-8f) p.push_back(v);
    }
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() <= 1e-8f) p.pop_back();
    const size_t n = p.size();
    if (n < 3) return;
    float area = SignedArea(p);
    // Points on one line enclose nothing, so they are left out before anything is queued.
    if (std::fabs(area) < 1e-6f) return;
    if (!clips_.empty()) {
        // Wholly outside the clip (a part of the board below the view): nothing to queue.
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vector2& v : p) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        const ScreenRect& clip = clips_.back();
        constexpr float kMargin = 4.0f;  // the rim, the half-pixel shift and rounding, with room
        // With the clip starting at x = 100, a polygon ending at 95 is skipped (99 < 100), while
        // one ending at 96 is kept.
        if (maxX + kMargin < clip.x || minX - kMargin > clip.xMax() || maxY + kMargin < clip.y || minY - kMargin > clip.yMax()) return;
    }
    Batch& b = *batch_;
    // Any flush has to happen before vertex numbers are taken below: it empties the vertex list,
    // and indexes computed earlier would then point at the wrong vertices.
    if (b.NeedsFlushFor(nullptr)) FlushBatch();
    b.texture = nullptr;
    SDL_Color solid = ToSdl(c);

    if (!antialias_ || !feather) {
        int base = b.Add(p[0], solid);
        for (size_t i = 1; i < n; ++i) b.Add(p[i], solid);
        for (size_t i = 1; i + 1 < n; ++i) b.Tri(base, base + static_cast<int>(i), base + static_cast<int>(i) + 1);
        return;
    }

    float perimeter = 0;
    for (size_t i = 0; i < n; ++i) perimeter += (p[(i + 1) % n] - p[i]).magnitude();
    // For a square of side 10 this is 200 / 40 = 5, its inner radius. For a long thin bar it comes
    // close to the bar's full thickness: 100 by 1 gives 200 / 202, about 0.99. That is why it is
    // compared with the whole rim width below.
    float inradius = 2.0f * std::fabs(area) / std::max(perimeter, 1e-6f);
    // Flips the normals for the opposite winding, so they point outward whichever way the caller
    // ordered the points.
    const float s = area > 0 ? 1.0f : -1.0f;

    // Outward normal of edge i (p[i] -> p[i+1]).
    std::vector<Vector2>& normals = b.normals;
    PolygonEdgeNormals(p, s, normals);
    const float half = FeatherHalfWidth();
    if (inradius < 2.0f * half) {
        // Thinner than the rim: collapse the inner loop to the centroid and fade by coverage.
        Vector2 centroid{};
        for (const Vector2& v : p) centroid += v;
        centroid = centroid / static_cast<float>(n);
        // The centre's alpha follows the thickness, so a bar half a pixel thick is drawn at about
        // half strength. The lower limit of 0.15 keeps very thin shapes faintly visible.
        int ci = b.Add(centroid, ToSdl(c, std::clamp(inradius, 0.15f, 1.0f)));
        int first = static_cast<int>(b.vertices.size());
        SDL_Color clear = solid;
        clear.a = 0;
        for (size_t i = 0; i < n; ++i) {
            // Sum of the normals of the two edges that meet in point i. At a needle-sharp tip they
            // nearly cancel and leave no direction, so one edge's normal is used instead.
            Vector2 m = normals[(i + n - 1) % n] + normals[i];
            m = m.sqrMagnitude() > 1e-8f ? m.normalized() : normals[i];
            b.Add(p[i] + m * half, clear);
        }
        for (size_t i = 0; i < n; ++i) b.Tri(ci, first + static_cast<int>(i), first + static_cast<int>((i + 1) % n));
        return;
    }
    // A large shape (a panel, a card) on the software renderer: its own coverage fill instead of
    // SDL's triangles over every pixel of it.
    if (std::fabs(area) >= kDirectPolygonArea && backend_->FillConvexPolygon(*this, p, half, c)) return;
    // From here on the shape is a mesh. No vertex has been added before this point, so the backend
    // could take over the fill above without leaving stray vertices in the batch.
    SDL_Color clear = solid;
    clear.a = 0;
    int inner0 = static_cast<int>(b.vertices.size());
    std::vector<Vector2>& offsets = b.offsets;
    // The inner loop moves in by the offsets at full colour and the outer loop moves out by the
    // same offsets at alpha 0. The fade is thus centred on the true edge and the shape keeps its
    // apparent size.
    PolygonRimOffsets(normals, half, offsets);
    for (size_t i = 0; i < n; ++i) b.Add(p[i] - offsets[i], solid);
    int outer0 = static_cast<int>(b.vertices.size());
    for (size_t i = 0; i < n; ++i) b.Add(p[i] + offsets[i], clear);
    for (size_t i = 1; i + 1 < n; ++i) b.Tri(inner0, inner0 + static_cast<int>(i), inner0 + static_cast<int>(i) + 1);
    // Two triangles per edge join the loops. A quad ends up with 8 vertices and 10 triangles: 2
    // for the inside and 8 for the rim.
    for (size_t i = 0; i < n; ++i) {
        int j = static_cast<int>((i + 1) % n);
        int ii = static_cast<int>(i);
        b.Tri(inner0 + ii, outer0 + ii, outer0 + j);
        b.Tri(inner0 + ii, outer0 + j, inner0 + j);
    }
}

// Fills the strip between two lines of screen points. Each pair sideA[i], sideB[i] is a
// cross-section that becomes a row of vertices, and neighbouring rows are joined by triangles.
// Extra points on the longer side are ignored. Rings, polylines and strips all come through here,
// since unlike a polygon a band may bend and need not be convex.
void Renderer2D::FillScreenBand(std::span<const Vector2> sideA, std::span<const Vector2> sideB,
                                std::span<const Color> colors, bool closed) {
    const size_t n = std::min(sideA.size(), sideB.size());
    if (n < 2 || colors.empty() || clipEmpty_) return;
    Batch& b = *batch_;
    if (b.NeedsFlushFor(nullptr)) FlushBatch();
    b.texture = nullptr;
    const float half = FeatherHalfWidth();
    // A single colour serves the whole band; a list shorter than the band repeats its last entry.
    auto colorAt = [&](size_t i) -> const Color& { return colors.size() == 1 ? colors[0] : colors[std::min(i, colors.size() - 1)]; };
    // With antialiasing a row is transparent, solid, solid, transparent; without it, just the two
    // edge points. The index loop below relies on each row having exactly this many vertices.
    const int stride = antialias_ ? 4 : 2;
    const int base = static_cast<int>(b.vertices.size());
    Vector2 lastDir{1, 0};
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = sideA[i], c = sideB[i];
        Vector2 d = c - a;
        float t = d.magnitude();
        // A section without width has no direction of its own, so it borrows the one before it, or
        // the x axis at the start. A strip that narrows to a point thus keeps its rim facing the
        // right way.
        Vector2 u = t > 1e-6f ? d / t : lastDir;
        lastDir = u;
        const Color& col = colorAt(i);
        if (!antialias_) {
            SDL_Color sc = ToSdl(col);
            b.Add(a, sc);
            b.Add(c, sc);
            continue;
        }
        SDL_Color clear = ToSdl(col, 0.0f);
        if (t >= 2.0f * half) {
            SDL_Color sc = ToSdl(col);
            b.Add(a - u * half, clear);
            b.Add(a + u * half, sc);
            b.Add(c - u * half, sc);
            b.Add(c + u * half, clear);
        } else {
            // Thinner than the rim: as wide as the rim, faded by the real thickness.
            Vector2 mid = (a + c) * 0.5f;
            // A section a quarter as thick as the rim gets a quarter of the alpha, so a tapering
            // tail fades out instead of flickering between pixels.
            SDL_Color sc = ToSdl(col, t / (2.0f * half));
            b.Add(mid - u * half, clear);
            b.Add(mid, sc);
            // The middle point is added twice to keep four vertices in the row, so thin and thick
            // sections can follow one another in the same band.
            b.Add(mid, sc);
            b.Add(mid + u * half, clear);
        }
    }
    // A closed band also joins the last row to the first, through the modulo below. An open
    // antialiased band of 5 rows has 4 segments of 3 quads, 24 triangles.
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        int r0 = base + static_cast<int>(i) * stride;
        int r1 = base + static_cast<int>((i + 1) % n) * stride;
        for (int k = 0; k + 1 < stride; ++k) {
            b.Tri(r0 + k, r1 + k, r1 + k + 1);
            b.Tri(r0 + k, r1 + k + 1, r0 + k + 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes

void Renderer2D::FillRect(const ScreenRect& r, const Color& c) {
    if (r.w <= 0 || r.h <= 0) return;
    const Affine2D& t = transform();
    Vector2 pts[4] = {t.Apply({r.x, r.y}), t.Apply({r.xMax(), r.y}), t.Apply({r.xMax(), r.yMax()}),
                      t.Apply({r.x, r.yMax()})};
    // An unrotated rectangle on whole pixels is exact without a rim (and crisp on every renderer).
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 0.01f; };
    // With b and c zero, the two corners left out share their coordinates with the two tested, so
    // checking opposite corners is enough.
    bool crisp = t.b == 0.0f && t.c == 0.0f && whole(pts[0].x) && whole(pts[0].y) && whole(pts[2].x) && whole(pts[2].y);
    if (crisp && c.a > 0.0f && !clipEmpty_ && std::isfinite(pts[0].x + pts[0].y + pts[2].x + pts[2].y)) {
        // A transform that mirrors an axis swaps the corners, so the smaller and larger edges are
        // sorted out here.
        const int x0 = static_cast<int>(std::lround(std::min(pts[0].x, pts[2].x))), x1 = static_cast<int>(std::lround(std::max(pts[0].x, pts[2].x)));
        const int y0 = static_cast<int>(std::lround(std::min(pts[0].y, pts[2].y))), y1 = static_cast<int>(std::lround(std::max(pts[0].y, pts[2].y)));
        if (backend_->FillPixelRect(*this, x0, y0, x1, y1, c)) return;
    }
    // Reached when the rectangle is not crisp or the backend declined it. Whole-pixel edges go
    // without a rim, which would blur them across the neighbouring pixels.
    FillScreenPolygon(pts, c, !crisp);
}

void Renderer2D::FillRoundedRect(const ScreenRect& r, float radius, const Color& c) {
    if (r.w <= 0 || r.h <= 0) return;
    // At most half the shorter side, so corners cannot overlap: a 40 by 20 box asked for radius 15
    // gets 10 and becomes a pill. A negative radius becomes 0 and takes the plain rectangle path.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (radius <= 0.0f) {
        FillRect(r, c);
        return;
    }
    const Affine2D& t = transform();
    int seg = std::max(2, SegmentsFor(ScreenRadius(radius), 90.0f));
    std::vector<Vector2>& pts = batch_->shape;
    pts.clear();
    const Vector2 centers[4] = {{r.xMax() - radius, r.y + radius},
                                {r.xMax() - radius, r.yMax() - radius},
                                {r.x + radius, r.yMax() - radius},
                                {r.x + radius, r.y + radius}};
    // Corners in order around the rectangle: top-right, bottom-right, bottom-left, top-left (y down).
    const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    // Each corner adds both ends of its arc, and the straight sides come from joining one arc's
    // last point to the next one's first. When a side has no straight part, those two points
    // coincide and FillScreenPolygon merges them.
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= seg; ++i) {
            float ang = (startAngles[k] + 90.0f * static_cast<float>(i) / static_cast<float>(seg)) * Mathf::Deg2Rad;
            pts.push_back(t.Apply(centers[k] + Vector2{std::cos(ang), std::sin(ang)} * radius));
        }
    }
    FillScreenPolygon(pts, c);
}

void Renderer2D::FillCircle(Vector2 center, float radius, const Color& c) {
    if (!(radius > 0.0f) || c.a <= 0.0f || clipEmpty_) return;
    const Affine2D& t = transform();
    if (antialias_) {
        // Under a similarity (no skew, equal axis scales) a disc stays a disc: draw it as one
        // quad of a cached, analytically antialiased disc picture. Far cheaper than a mesh with a
        // rim, above all on the software renderer.
        float sx = std::sqrt(t.a * t.a + t.b * t.b), sy = std::sqrt(t.c * t.c + t.d * t.d);
        // The dot product of the mapped axes is zero when they are still at right angles. Together
        // with equal lengths, within a thousandth, that means the circle stays a circle on screen.
        float dot = t.a * t.c + t.b * t.d;
        if (std::fabs(sx - sy) <= 1e-3f * std::max(sx, sy) && std::fabs(dot) <= 1e-3f * sx * sy) {
            float rs = radius * sx;
            // Smaller and larger radii, and circles squashed into ellipses, go on to the polygon
            // below, where each point is transformed separately.
            if (rs >= 0.75f && rs <= kMaxDiscRadius) {
                DrawDisc(t.Apply(center), rs, c);
                return;
            }
        }
    }
    int n = SegmentsFor(ScreenRadius(radius), 360.0f);
    std::vector<Vector2>& pts = batch_->shape;
    pts.resize(n);
    for (int i = 0; i < n; ++i) {
        float ang = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        pts[i] = t.Apply(center + Vector2{std::cos(ang), std::sin(ang)} * radius);
    }
    FillScreenPolygon(pts, c);
}

// Returns the cached picture of a disc or ring, painting it on first use. Sizes come in quarter
// pixels, and size is set on every path. The texture belongs to the cache, so use the pointer at
// once: a later call may clear the cache. A failed creation returns null and is not remembered, so
// the next call tries again.
SDL_Texture* Renderer2D::DiscTexture(int outerQuarters, int innerQuarters, int& size) {
    size = DiscPictureSize(outerQuarters);
    // Outer radius 10 with inner radius 8 gives 40 * 4096 + 32 = 163872. Keys stay distinct as
    // long as the inner value is below 4096.
    const int key = outerQuarters * 4096 + innerQuarters;
    if (auto it = discs_.find(key); it != discs_.end()) return it->second->sdlTexture();
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    PaintDisc(outerQuarters, innerQuarters, size, px.data(), size * 4);
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, px.data(), size * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Keep the cache bounded: rings of many sizes (an animated ring) would otherwise pile up.
    if (discs_.size() >= 1024) discs_.clear();
    // Stored after the possible clearing, so the texture being returned is not among those
    // dropped.
    discs_[key] = std::make_unique<Texture>(tex, size, size, "disc");
    return tex;
}

void Renderer2D::DrawDisc(Vector2 screenCenter, float screenRadius, const Color& c, float innerScreenRadius) {
    // Rounding to quarter pixels limits how many pictures an animated radius can need: 10.1
    // becomes 40 quarters, the same picture as 10.0. The inner radius is held between 0 and the
    // outer one.
    int quarter = std::max(1, static_cast<int>(std::lround(screenRadius * 4.0f)));
    int inner = std::clamp(static_cast<int>(std::lround(innerScreenRadius * 4.0f)), 0, quarter);
    if (backend_->AddDisc(*this, *batch_, screenCenter, quarter, inner, c)) return;  // batched
    int size = 0;
    SDL_Texture* tex = DiscTexture(quarter, inner, size);
    if (!tex) return;
    // The copy goes straight to SDL, so shapes queued earlier must be drawn now or they would end
    // up on top of this disc.
    Flush();
    SDL_Color sc = ToSdl(c);
    float x0 = screenCenter.x - size * 0.5f, y0 = screenCenter.y - size * 0.5f;
    if (software_) {
        // The software renderer copies to whole pixels: round instead of truncating.
        x0 = std::round(x0);
        y0 = std::round(y0);
    }
    SDL_FRect dst{x0, y0, static_cast<float>(size), static_cast<float>(size)};
    // The picture is shared by all colours, so the colour and alpha are set on the texture before
    // each copy.
    SDL_SetTextureColorMod(tex, sc.r, sc.g, sc.b);
    SDL_SetTextureAlphaMod(tex, sc.a);
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    triangles_ += 2;
}

// Draws a ring or an arc of one. A full turn under an even scale uses a cached ring picture, like
// FillCircle; the rest becomes a band between an inner and an outer arc. An arc with inner radius
// 0 is a pie slice whose inner side stays at the centre. A sweep of zero, or an outer radius not
// larger than the inner one, draws nothing.
void Renderer2D::FillRing(Vector2 center, float innerRadius, float outerRadius, const Color& c, float startDegrees,
                          float sweepDegrees) {
    innerRadius = std::max(0.0f, innerRadius);
    if (!(outerRadius > innerRadius) || sweepDegrees == 0.0f) return;
    bool closed = std::fabs(sweepDegrees) >= 360.0f;
    if (closed && innerRadius <= 0.0f) {
        FillCircle(center, outerRadius, c);
        return;
    }
    // A sweep beyond a full turn would lay the band over itself, and translucent colours would
    // show the overlap twice.
    if (closed) sweepDegrees = 360.0f;
    const Affine2D& t = transform();
    if (closed && antialias_ && !clipEmpty_ && c.a > 0.0f) {
        float sx = std::sqrt(t.a * t.a + t.b * t.b), sy = std::sqrt(t.c * t.c + t.d * t.d);
        float dot = t.a * t.c + t.b * t.d;
        float ro = outerRadius * sx;
        if (std::fabs(sx - sy) <= 1e-3f * std::max(sx, sy) && std::fabs(dot) <= 1e-3f * sx * sy && ro >= 0.75f &&
            ro <= kMaxDiscRadius) {
            DrawDisc(t.Apply(center), ro, c, innerRadius * sx);
            return;
        }
    }
    int n = SegmentsFor(ScreenRadius(outerRadius), sweepDegrees);
    // An open arc of n segments needs n + 1 sections. A full ring needs n, because the band joins
    // the last section back to the first.
    int count = closed ? n : n + 1;
    std::vector<Vector2>& a = batch_->sideA;
    std::vector<Vector2>& b = batch_->sideB;
    a.resize(count);
    b.resize(count);
    for (int i = 0; i < count; ++i) {
        float ang = (startDegrees + sweepDegrees * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
        Vector2 dir{std::cos(ang), std::sin(ang)};
        a[i] = t.Apply(center + dir * innerRadius);
        b[i] = t.Apply(center + dir * outerRadius);
    }
    Color cols[1] = {c};
    FillScreenBand(a, b, cols, closed);
}

// The points have to follow the outline of a convex shape in order; the direction does not matter,
// since FillScreenPolygon works out the winding itself.
void Renderer2D::FillConvexPolygon(std::span<const Vector2> points, const Color& c) {
    if (points.size() < 3) return;
    const Affine2D& t = transform();
    std::vector<Vector2>& pts = batch_->shape;
    pts.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) pts[i] = t.Apply(points[i]);
    FillScreenPolygon(pts, c);
}

void Renderer2D::DrawLine(Vector2 a, Vector2 b, float width, const Color& c) {
    Vector2 d = b - a;
    float len = d.magnitude();
    if (len < 1e-6f || !(width > 0.0f)) return;
    const Affine2D& t = transform();
    Vector2 nrm = Perp(d / len) * (width * 0.5f);
    Color col = c;
    float screenThickness = t.ApplyVector(nrm * 2.0f).magnitude();
    if (screenThickness < 1.0f && screenThickness > 0.0f) {
        // At least one pixel wide, faded to keep its weight.
        col.a *= screenThickness;
        nrm = nrm * (1.0f / screenThickness);
    }
    Vector2 pts[4] = {t.Apply(a + nrm), t.Apply(b + nrm), t.Apply(b - nrm), t.Apply(a - nrm)};
    FillScreenPolygon(pts, col);
}

// Widens a path to both sides and fills it as one band, so a translucent line does not get darker
// at its joints as separate segments would. Two points are drawn as a plain line.
void Renderer2D::DrawPolyline(std::span<const Vector2> points, float width, const Color& c, bool closed) {
    if (points.size() < 2 || !(width > 0.0f)) return;
    if (points.size() == 2) {
        DrawLine(points[0], points[1], width, c);
        if (closed) return;
        return;
    }
    const Affine2D& t = transform();
    const size_t n = points.size();
    std::vector<Vector2>& a = batch_->sideA;
    std::vector<Vector2>& b = batch_->sideB;
    a.resize(n);
    b.resize(n);
    float hw = width * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vector2 p = points[i];
        Vector2 dPrev = hasPrev ? (p - points[(i + n - 1) % n]).normalized() : Vector2{};
        Vector2 dNext = hasNext ? (points[(i + 1) % n] - p).normalized() : Vector2{};
        // An end of an open path has one neighbour, so both normals come from that segment and the
        // end is cut off square.
        Vector2 n0 = Perp(hasPrev ? dPrev : dNext), n1 = Perp(hasNext ? dNext : dPrev);
        Vector2 m = n0 + n1;
        float scale = 1.0f;
        if (m.sqrMagnitude() < 1e-8f) {
            m = n1;
        } else {
            m = m.normalized();
            // Moving a corner out along the averaged normal needs more than half the width to keep
            // the sides parallel. At a right angle the dot product is 0.707, so the factor is
            // 1.41. The 0.25 floor stops the spike of a sharp corner at four times the half width.
            scale = 1.0f / std::max(Vector2::Dot(m, n1), 0.25f);
        }
        a[i] = t.Apply(p + m * (hw * scale));
        b[i] = t.Apply(p - m * (hw * scale));
    }
    Color cols[1] = {c};
    if (closed) {
        // The first section is repeated at the end and the band is drawn as open. Asking for a
        // closed band as well would only add a segment without length.
        a.push_back(a[0]);
        b.push_back(b[0]);
    }
    FillScreenBand(a, b, cols, false);
}

// The line is centred on the rectangle's edge, so half its width lies outside: a box 10 wide with
// a line of 2 covers 12.
void Renderer2D::DrawRectOutline(const ScreenRect& r, float width, const Color& c) {
    Vector2 pts[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    DrawPolyline(pts, width, c, true);
}

void Renderer2D::DrawCircleOutline(Vector2 center, float radius, float width, const Color& c) {
    if (!(radius > 0.0f) || !(width > 0.0f)) return;
    // Radius 10 and width 4 give a ring from 8 to 12. A width of twice the radius or more leaves
    // no hole, and FillRing then draws a full disc.
    FillRing(center, std::max(0.0f, radius - width * 0.5f), radius + width * 0.5f, c);
}

// Draws a ribbon whose width and colour vary from point to point. It merges coinciding points,
// drops those that make no visible difference, offsets the rest to both sides, and offers the
// result to the backend before falling back to FillScreenBand.
void Renderer2D::DrawStrip(std::span<const StripPoint> in) {
    if (in.size() < 2) return;
    const Affine2D& t = transform();
    const float scale = t.MeanScale();
    Batch& scratch = *batch_;
    std::vector<StripPoint>& pts = scratch.strip;
    std::vector<Vector2>& screen = scratch.stripScreen;
    pts.clear();
    screen.clear();
    for (const auto& sp : in) {
        // Coinciding points would leave no direction to offset along; the first of a group stays.
        // The screen positions are kept in step with pts, index for index.
        if (!pts.empty() && (sp.position - pts.back().position).sqrMagnitude() <= 1e-10f) continue;
        pts.push_back(sp);
        screen.push_back(t.Apply(sp.position));
    }
    size_t n = pts.size();
    if (n < 2) return;
    if (n > 2) {
        // Drop points that the straight run between their neighbours reproduces on screen to a
        // quarter pixel (position, width, colour): a falling ball's trail is nearly straight.
        std::vector<float>& along = scratch.along;
        // Distance travelled on screen up to each point. It gives the fraction at which a skipped
        // point should lie between two kept ones, even when the points are unevenly spaced.
        along.assign(n, 0.0f);
        for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + (screen[i] - screen[i - 1]).magnitude();
        // Tells whether a straight run from k to j can stand in for the points between them. Each
        // one must lie within 0.25 pixel of its place on the run, within 0.35 pixel of the blended
        // width, and within 0.03 in each colour channel, about 8 steps of 255.
        auto fits = [&](size_t k, size_t j) {
            float len = along[j] - along[k];
            if (len <= 1e-6f) return true;
            for (size_t i = k + 1; i < j; ++i) {
                float u = (along[i] - along[k]) / len;
                Vector2 p = Vector2::Lerp(screen[k], screen[j], u);
                if ((p - screen[i]).sqrMagnitude() > 0.25f * 0.25f) return false;
                float w = pts[k].width + (pts[j].width - pts[k].width) * u;
                if (std::fabs(w - pts[i].width) * scale > 0.35f) return false;
                Color c = Color::Lerp(pts[k].color, pts[j].color, u);
                if (std::fabs(c.a - pts[i].color.a) > 0.03f || std::fabs(c.r - pts[i].color.r) > 0.03f ||
                    std::fabs(c.g - pts[i].color.g) > 0.03f || std::fabs(c.b - pts[i].color.b) > 0.03f)
                    return false;
            }
            return true;
        };
        std::vector<size_t>& keep = scratch.keep;
        keep.assign(1, 0);
        size_t k = 0;
        while (k + 1 < n) {
            size_t best = k + 1;
            // Stretches the run until a point no longer fits. Starting from k + 1 guarantees
            // progress and keeps the last point. The limit of 32 bounds the work, as each test
            // goes through the whole run again: 100 points in a straight line become 0, 32, 64, 96
            // and 99.
            for (size_t j = k + 2; j < n && j <= k + 32 && fits(k, j); ++j) best = j;
            keep.push_back(best);
            k = best;
        }
        if (keep.size() < n) {
            // keep is ascending, so the kept points move down in place.
            for (size_t i = 0; i < keep.size(); ++i) pts[i] = pts[keep[i]];
            // From here pts no longer matches screen, which still has the original indexes and
            // must not be read together with it.
            pts.resize(keep.size());
            n = pts.size();
        }
    }
    std::vector<Vector2>& a = scratch.sideA;
    std::vector<Vector2>& b = scratch.sideB;
    std::vector<Color>& cols = scratch.colors;
    a.resize(n);
    b.resize(n);
    cols.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Inner points add the unit directions of both segments, so a long segment does not
        // outweigh a short one; the ends use their only segment.
        Vector2 dir = i == 0 ? pts[1].position - pts[0].position
                    : i + 1 == n ? pts[i].position - pts[i - 1].position
                                 : (pts[i].position - pts[i - 1].position).normalized() +
                                       (pts[i + 1].position - pts[i].position).normalized();
        // Where the path turns straight back the two directions cancel, so the incoming segment
        // decides alone.
        if (dir.sqrMagnitude() < 1e-12f) dir = pts[i].position - pts[i > 0 ? i - 1 : 0].position;
        // A negative width counts as zero, so the ribbon closes to a point there instead of
        // turning inside out.
        Vector2 nrm = Perp(dir.normalized()) * (std::max(0.0f, pts[i].width) * 0.5f);
        a[i] = t.Apply(pts[i].position + nrm);
        b[i] = t.Apply(pts[i].position - nrm);
        cols[i] = pts[i].color;
    }
    if (!clipEmpty_ && backend_->DrawStrip(*this, *batch_, a, b, cols)) return;
    FillScreenBand(a, b, cols, false);
}

// Draws a caller's mesh without any rim. An untextured mesh joins the batch; a textured one goes
// directly to SDL. Without indices each three vertices form a triangle and a remainder is ignored,
// so 7 vertices give 2. A triangle with an index out of range is left out and the others are still
// drawn.
void Renderer2D::DrawTriangles(std::span<const Vertex2D> vertices, const Texture* texture, std::span<const int> indices) {
    if (vertices.size() < 3 || clipEmpty_) return;
    const Affine2D& t = transform();
    if (!texture) {
        Batch& b = *batch_;
        if (b.NeedsFlushFor(nullptr)) FlushBatch();
        b.texture = nullptr;
        int base = static_cast<int>(b.vertices.size());
        for (const auto& v : vertices) b.Add(t.Apply(v.position), ToSdl(v.color));
        const int nv = static_cast<int>(vertices.size());
        if (indices.empty()) {
            for (int i = 0; i + 2 < nv; i += 3) b.Tri(base + i, base + i + 1, base + i + 2);
        } else {
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
                if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;  // bad index: skip
                b.Tri(base + i0, base + i1, base + i2);
            }
        }
        return;
    }
    Flush();
    std::vector<SDL_Vertex> sv;
    sv.reserve(vertices.size());
    for (const auto& v : vertices) {
        Vector2 p = t.Apply(v.position);
        sv.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, ToSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}});
    }
    std::vector<int> idx;
    const int nv = static_cast<int>(sv.size());
    if (indices.empty()) {
        for (int i = 0; i + 2 < nv; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
    } else {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nv || i1 >= nv || i2 >= nv) continue;
            idx.insert(idx.end(), {i0, i1, i2});
        }
    }
    if (software_) {
        for (auto& v : sv) {
            v.position.x += 0.5f;
            v.position.y += 0.5f;
        }
    }
    SDL_Texture* tex = texture->sdlTexture();
    // The tint travels in the vertex colours, so the texture's own modulation, which an earlier
    // Blit may have left set, goes back to neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, sv.data(), nv, idx.data(), static_cast<int>(idx.size()));
    triangles_ += static_cast<int64_t>(idx.size() / 3);
}

// Copies part of a texture to a rectangle in local units; src is in texture pixels. A negative
// destination size is allowed and means mirrored, which LayoutText uses for y-up text. Without
// rotation or skew it is a plain SDL copy, otherwise a textured quad.
void Renderer2D::Blit(SDL_Texture* tex, const ScreenRect& src, const ScreenRect& destLocal, const Color& tint,
                      bool flipX, bool flipY, bool snapToPixels) {
    if (!tex || clipEmpty_ || destLocal.w == 0 || destLocal.h == 0 || tint.a <= 0.0f) return;
    // Only the batch is handed over here. The plain copy below then waits for just the area it
    // covers, while the quad path waits for everything.
    FlushBatch();
    const Affine2D& t = transform();
    SDL_Color c = ToSdl(tint);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0) return;
    if (t.b == 0.0f && t.c == 0.0f && t.a != 0.0f && t.d != 0.0f) {
        // Axis-aligned: a plain (possibly mirrored) copy, exact and fast.
        Vector2 p0 = t.Apply({destLocal.x, destLocal.y}), p1 = t.Apply({destLocal.xMax(), destLocal.yMax()});
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        if (snapToPixels) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        int flip = SDL_FLIP_NONE;
        // A mirroring transform, a negative size and a requested flip can cancel out. World text
        // has t.d = -50 and a height of -2, for example: the product is positive, so the glyphs
        // are not flipped and stand upright.
        if (flipX != (t.a * destLocal.w < 0)) flip |= SDL_FLIP_HORIZONTAL;
        if (flipY != (t.d * destLocal.h < 0)) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                   static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
        // Only what is held under the copy has to be drawn first.
        auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e7f, 1e7f)); };
        backend_->SyncBefore(px(std::floor(dst.x)) - 1, px(std::floor(dst.y)) - 1, px(std::ceil(dst.x + dst.w)) + 1,
                             px(std::ceil(dst.y + dst.h)) + 1);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopyExF(renderer_, tex, &s, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        triangles_ += 2;
        return;
    }
    float u0 = src.x / static_cast<float>(tw), u1 = src.xMax() / static_cast<float>(tw);
    float v0 = src.y / static_cast<float>(th), v1 = src.yMax() / static_cast<float>(th);
    // Only the requested flips are handled here; a mirror in the transform or size already shows
    // in the positions of the corners.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vector2 p[4] = {t.Apply({destLocal.x, destLocal.y}), t.Apply({destLocal.xMax(), destLocal.y}),
                    t.Apply({destLocal.xMax(), destLocal.yMax()}), t.Apply({destLocal.x, destLocal.yMax()})};
    SDL_Vertex v[4] = {{{p[0].x, p[0].y}, c, {u0, v0}},
                       {{p[1].x, p[1].y}, c, {u1, v0}},
                       {{p[2].x, p[2].y}, c, {u1, v1}},
                       {{p[3].x, p[3].y}, c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    backend_->Sync();
    if (software_) {
        for (auto& vx : v) {
            vx.position.x += 0.5f;
            vx.position.y += 0.5f;
        }
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
    triangles_ += 2;
}

void Renderer2D::DrawTexture(const Texture* texture, const ScreenRect& dest, const Color& tint,
                             std::optional<ScreenRect> source, bool flipX, bool flipY) {
    if (!texture) return;
    ScreenRect src = source.value_or(ScreenRect{0, 0, static_cast<float>(texture->width()),
                                                static_cast<float>(texture->height())});
    // Keep the source inside the texture; an empty source draws nothing.
    src = ScreenRect::Intersect(src, ScreenRect{0, 0, static_cast<float>(texture->width()),
                                                static_cast<float>(texture->height())});
    if (src.empty()) return;
    // Snapping is off, so a picture that moves by fractions of a pixel keeps its exact position;
    // text asks for it when it is drawn unscaled.
    Blit(texture->sdlTexture(), src, dest, tint, flipX, flipY, false);
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

// A stretch of text on one line with one font and colour. Its measures are in raster pixels, which
// LayoutText divides by the scale to get local units.
struct Piece {
    std::string text;
    TTF_Font* font = nullptr;
    int rasterSize = 0;
    bool bold = false;
    Color color;
    int width = 0;
    int ascent = 0;
    int lineSkip = 0;
};

struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    int ascent = 0;
    int lineSkip = 0;
};

}  // namespace

// Lays out text, draws it if asked, and returns its bounds in local units. Text is split into
// runs, runs into pieces on lines, and then lines are aligned and pieces copied. Glyphs are
// rasterised at their screen size, so they stay sharp under a scale: size 20 at scale 1.5 uses a
// 30 pixel font, and measures are divided by 1.5 again. A transform with no usable scale gives an
// empty rectangle at the anchor.
ScreenRect Renderer2D::LayoutText(std::string_view text, Vector2 anchor, const TextStyle& style, bool draw) {
    const Affine2D& t = transform();
    float scale = t.MeanScale();
    if (!(scale > 1e-6f) || !std::isfinite(scale)) return {anchor.x, anchor.y, 0, 0};
    std::vector<TextRun> runs;
    if (style.richText) {
        runs = RichText::Parse(text, style.pixelSize, style.color, style.bold);
    } else {
        size_t start = 0;
        // The <= lets a text that ends in a line break, or is empty, still give one last empty
        // run, so that line has its height.
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            bool last = nl == std::string_view::npos;
            std::string_view part = text.substr(start, last ? std::string_view::npos : nl - start);
            runs.push_back(TextRun{std::string(part), style.pixelSize, style.color, style.bold, !last});
            if (last) break;
            start = nl + 1;
        }
    }
    if (runs.empty()) return {anchor.x, anchor.y, 0, 0};

    // Word widths come from the font in raster pixels, so the wrap width is converted to match; 0
    // means no wrapping.
    const float wrapPx = style.wrapWidth > 0 ? style.wrapWidth * scale : 0.0f;
    std::vector<Line> lines(1);
    auto place = [&](Piece&& pc) {
        Line& ln = lines.back();
        ln.width += pc.width;
        ln.ascent = std::max(ln.ascent, pc.ascent);
        ln.lineSkip = std::max(ln.lineSkip, pc.lineSkip);
        ln.pieces.push_back(std::move(pc));
    };
    for (const TextRun& run : runs) {
        int raster = std::clamp(static_cast<int>(std::lround(run.size * scale)), 1, 1024);
        TTF_Font* font = text_->Font(style.font, raster, run.bold);
        TextCache::Metrics m = text_->FontMetrics(font);
        Piece base;
        base.font = font;
        base.rasterSize = raster;
        base.bold = run.bold;
        base.color = run.color;
        base.ascent = m.ascent;
        base.lineSkip = m.lineSkip;
        // The first run gives a fresh line its height, so a line without any text still takes up
        // space.
        if (lines.back().pieces.empty() && lines.back().lineSkip == 0) {
            lines.back().lineSkip = m.lineSkip;
            lines.back().ascent = m.ascent;
        }
        if (!run.text.empty()) {
            if (wrapPx <= 0) {
                Piece pc = base;
                pc.text = run.text;
                pc.width = text_->Width(font, pc.text);
                place(std::move(pc));
            } else {
                // Word by word; a word longer than the line stays whole on its own line.
                size_t i = 0;
                const std::string& s = run.text;
                while (i < s.size()) {
                    size_t j = s.find(' ', i);
                    // A word takes its trailing space along: "ab cd" splits into "ab " and "cd".
                    // Repeated spaces become pieces of their own, so none are lost.
                    j = j == std::string::npos ? s.size() : j + 1;
                    std::string word = s.substr(i, j - i);
                    int w = text_->Width(font, word);
                    std::string trimmed = word;
                    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                    // The fit is tested without the trailing space, which may hang over the edge.
                    // With a limit of 100 and a line at 90, a word of 12 moves to the next line
                    // and one of 10 stays.
                    int wTrim = text_->Width(font, trimmed);
                    if (lines.back().width > 0 && lines.back().width + wTrim > wrapPx) {
                        // Drop the trailing space of the line being closed from its width.
                        Line& ln = lines.back();
                        if (!ln.pieces.empty()) {
                            Piece& lp = ln.pieces.back();
                            while (!lp.text.empty() && lp.text.back() == ' ') lp.text.pop_back();
                            int nw = text_->Width(lp.font, lp.text);
                            // Centred and right-aligned lines are placed by their width, so a
                            // leftover space would shift them.
                            ln.width += nw - lp.width;
                            lp.width = nw;
                        }
                        lines.emplace_back();
                        lines.back().lineSkip = m.lineSkip;
                        lines.back().ascent = m.ascent;
                    }
                    Line& ln = lines.back();
                    // Words in the same font and colour grow into one piece, which means one
                    // cached picture instead of one per word. The joined text is measured again
                    // because kerning can make it differ from the sum of its words.
                    if (!ln.pieces.empty() && ln.pieces.back().font == font && ln.pieces.back().color == base.color) {
                        ln.pieces.back().text += word;
                        ln.width -= ln.pieces.back().width;
                        ln.pieces.back().width = text_->Width(font, ln.pieces.back().text);
                        ln.width += ln.pieces.back().width;
                    } else {
                        Piece pc = base;
                        pc.text = word;
                        pc.width = w;
                        place(std::move(pc));
                    }
                    i = j;
                }
            }
        }
        if (run.lineBreakAfter) {
            lines.emplace_back();
            lines.back().lineSkip = m.lineSkip;
            lines.back().ascent = m.ascent;
        }
    }

    // Block size in raster pixels.
    int blockW = 0;
    float blockH = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        blockW = std::max(blockW, lines[i].width);
        // Line spacing applies between lines but not after the last: three lines of 20 with
        // spacing 1.5 make 30 + 30 + 20 = 80.
        blockH += i + 1 < lines.size() ? lines[i].lineSkip * style.lineSpacing : static_cast<float>(lines[i].lineSkip);
    }
    const float inv = 1.0f / scale;
    float bw = static_cast<float>(blockW) * inv, bh = blockH * inv;
    float x0 = anchor.x, y0 = anchor.y;
    if (style.align == TextAlignment::Center) x0 -= bw * 0.5f;
    if (style.align == TextAlignment::Right) x0 -= bw;
    if (style.verticalAlign == TextVerticalAlignment::Middle) y0 -= bh * 0.5f;
    if (style.verticalAlign == TextVerticalAlignment::Bottom) y0 -= bh;
    ScreenRect bounds{x0, y0, bw, bh};
    // Measuring ends here. The y-up step below changes where the block lies, not how large it is.
    if (!draw) return bounds;

    // Only a transform without rotation or scale keeps glyphs on whole pixels.
    bool snap = t.b == 0 && t.c == 0 && std::fabs(t.a - 1.0f) < 1e-4f && std::fabs(t.d - 1.0f) < 1e-4f;
    // In a y-up space (the world) lines go downwards on screen, i.e. towards smaller y.
    const float ySign = t.d < 0 ? -1.0f : 1.0f;
    if (ySign < 0) {
        // Re-anchor the block for y-up: the anchor's Top edge is the larger y.
        y0 = anchor.y;
        if (style.verticalAlign == TextVerticalAlignment::Middle) y0 += bh * 0.5f;
        if (style.verticalAlign == TextVerticalAlignment::Bottom) y0 += bh;
        // A rectangle starts at its smaller y, which in y-up space is the bottom of the block.
        bounds = ScreenRect{x0, y0 - bh, bw, bh};
    }
    float lineTop = 0;  // raster pixels from the block top
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        float lx = 0;
        if (style.align == TextAlignment::Center) lx = (blockW - ln.width) * 0.5f;
        if (style.align == TextAlignment::Right) lx = static_cast<float>(blockW - ln.width);
        for (const Piece& pc : ln.pieces) {
            if (!pc.text.empty()) {
                const TextCache::Entry* e =
                    text_->Get(pc.font, style.font, pc.rasterSize, pc.bold, pc.text);
                if (e) {
                    // Pieces of different sizes share a baseline: on a line with ascent 20, a
                    // piece with ascent 14 starts 6 pixels lower.
                    float top = lineTop + static_cast<float>(ln.ascent - pc.ascent);
                    // In y-up space the height is negative; Blit sees that together with the
                    // mirrored transform and draws the glyphs upright.
                    ScreenRect dest{x0 + lx * inv, y0 + ySign * top * inv, static_cast<float>(e->width) * inv,
                                    ySign * static_cast<float>(e->height) * inv};
                    Blit(e->texture, ScreenRect{0, 0, static_cast<float>(e->width), static_cast<float>(e->height)},
                         dest, pc.color, false, false, snap);
                }
            }
            lx += static_cast<float>(pc.width);
        }
        lineTop += ln.lineSkip * style.lineSpacing;
    }
    return bounds;
}

// The result is in local units but depends on the current transform, since fonts are rasterised at
// whole pixel sizes. Measure under the same transform that will be used for drawing.
Vector2 Renderer2D::MeasureText(std::string_view text, const TextStyle& style) {
    ScreenRect r = LayoutText(text, {0, 0}, style, false);
    return {r.w, r.h};
}

ScreenRect Renderer2D::DrawText(std::string_view text, Vector2 anchor, const TextStyle& style) {
    return LayoutText(text, anchor, style, true);
}

// The box only sets the anchor that matches the alignment. It neither clips nor wraps; wrapping
// comes from style.wrapWidth.
ScreenRect Renderer2D::DrawText(std::string_view text, const ScreenRect& box, const TextStyle& style) {
    Vector2 anchor{box.x, box.y};
    if (style.align == TextAlignment::Center) anchor.x = box.x + box.w * 0.5f;
    if (style.align == TextAlignment::Right) anchor.x = box.xMax();
    if (style.verticalAlign == TextVerticalAlignment::Middle) anchor.y = box.y + box.h * 0.5f;
    if (style.verticalAlign == TextVerticalAlignment::Bottom) anchor.y = box.yMax();
    return LayoutText(text, anchor, style, true);
}

int Renderer2D::textCacheSize() const { return text_->size(); }
void Renderer2D::SetTextCacheLifetime(int frames) { text_->SetLifetime(frames); }

// ---------------------------------------------------------------------------------------------
// Textures and read-back

Texture* Renderer2D::LoadTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    // A path that failed once is not searched for or reported again; CreateTexture with the same
    // name lifts this.
    if (failedTextures_.count(path)) return nullptr;
    auto file = AssetFile::Find(path, {".png", ".jpg", ".jpeg", ".bmp"});
    SDL_Surface* surface = file ? ImageLibrary::Load(file->c_str()) : nullptr;
    SDL_Texture* tex = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (!tex) {
        failedTextures_.insert(path);
        Debug::LogError("[Renderer2D] cannot load picture \"" + path + "\": " +
                        (file ? std::string(SDL_GetError()) : std::string("no such file")));
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // The size is read from the surface, so the surface can be freed only after this.
    auto texture = std::make_unique<Texture>(tex, surface->w, surface->h, path);
    SDL_FreeSurface(surface);
    Texture* raw = texture.get();
    textures_[path] = std::move(texture);
    return raw;
}

// Makes a texture from tightly packed rows of four bytes per pixel. The pixels are copied, so the
// caller may free them afterwards. The renderer owns the result, and a second call with the same
// name replaces it, which makes earlier pointers to it invalid.
Texture* Renderer2D::CreateTexture(const std::string& name, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        Debug::LogError("[Renderer2D] CreateTexture \"" + name + "\": bad size or no pixels");
        return nullptr;
    }
    // Storing the new texture may destroy an old one of the same name, so drawing that is still
    // held has to finish first.
    Flush();
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!tex) {
        Debug::LogError("[Renderer2D] CreateTexture \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto texture = std::make_unique<Texture>(tex, width, height, name);
    Texture* raw = texture.get();
    textures_[name] = std::move(texture);
    failedTextures_.erase(name);
    return raw;
}

// Reads the drawn frame as packed RGB, three bytes per pixel. On failure it returns false with rgb
// empty, though width and height are already set.
bool Renderer2D::ReadPixels(std::vector<uint8_t>& rgb, int& width, int& height, bool bottomLeftOrigin) const {
    // Reading must see everything queued so far, so even this const method has to flush.
    const_cast<Renderer2D*>(this)->Flush();
    width = outputWidth();
    height = outputHeight();
    rgb.clear();
    if (width <= 0 || height <= 0) return false;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) != 0) {
        Debug::LogError(std::string("[Renderer2D] cannot read the frame back: ") + SDL_GetError());
        rgb.clear();
        return false;
    }
    if (bottomLeftOrigin) {
        const size_t row = static_cast<size_t>(width) * 3;
        std::vector<uint8_t> tmp(row);
        // SDL delivers the top row first, so rows are swapped in pairs from the outside in. With 5
        // rows, 0 swaps with 4 and 1 with 3, and the middle row stays.
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* a = rgb.data() + row * y;
            uint8_t* b = rgb.data() + row * (height - 1 - y);
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    return true;
}

}  // namespace engine
