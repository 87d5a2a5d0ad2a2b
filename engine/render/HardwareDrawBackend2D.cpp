#include "engine/render/HardwareDrawBackend2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/DiscPicture.h"
#include "engine/render/PolygonRim.h"
#include "engine/render/Renderer2D.h"

namespace engine {

// Disc pictures packed on shelves into one texture. Each picture sits in a cell one transparent
// pixel wider on every side (uploaded with it), so filtering at a picture's edge never reads a
// neighbour, nor what an earlier packing left there.
class HardwareDrawBackend2D::DiscAtlas {
public:
    static constexpr int kSize = 1024;
    struct Slot {
        int x = 0, y = 0, size = 0;  // the picture (inside its cell) in atlas pixels
    };

    ~DiscAtlas() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    SDL_Texture* texture() const { return texture_; }
    bool full() const { return full_; }

    /// The slot holding this disc's picture, painted and uploaded when it is new. Nothing when the
    /// atlas has no room left (full(): draw what uses it, Reset, ask again) or cannot be made.
    const Slot* Find(SDL_Renderer* renderer, int outerQuarters, int innerQuarters) {
        const int key = outerQuarters * 4096 + innerQuarters;
        if (auto it = slots_.find(key); it != slots_.end()) return &it->second;
        if (failed_ || (!texture_ && !Create(renderer))) return nullptr;
        const int size = DiscPictureSize(outerQuarters);
        const int cell = size + 2;
        if (cell > kSize) return nullptr;
        if (shelfX + cell > kSize) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + cell > kSize) {
            full_ = true;
            return nullptr;
        }
        pixels_.assign(static_cast<size_t>(cell) * cell * 4, 0);
        PaintDisc(outerQuarters, innerQuarters, size, pixels_.data() + (static_cast<size_t>(cell) + 1) * 4, cell * 4);
        SDL_Rect r{shelfX, shelfY, cell, cell};
        if (SDL_UpdateTexture(texture_, &r, pixels_.data(), cell * 4) != 0) return nullptr;
        Slot slot{shelfX + 1, shelfY + 1, size};
        shelfX += cell;
        shelfHeight = std::max(shelfHeight, cell);
        return &slots_.emplace(key, slot).first->second;
    }

    /// Forgets every slot; the pictures are painted again as they are asked for.
    void Reset() {
        slots_.clear();
        shelfX = shelfY = shelfHeight = 0;
        full_ = false;
    }

private:
    bool Create(SDL_Renderer* renderer) {
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        if (!texture_) {
            failed_ = true;
            Debug::LogWarning(std::string("[Renderer2D] no disc atlas, discs are drawn one by one: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture_, 255);
        return true;
    }

    SDL_Texture* texture_ = nullptr;
    bool failed_ = false;
    bool full_ = false;
    std::unordered_map<int, Slot> slots_;
    std::vector<uint8_t> pixels_;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

// Coverage of a pixel by a band (a strip seen across its width), as a lookup texture: the texel at
// (signed distance d of the pixel centre from the band's centre line, half-width hw of the band),
// both in pixels, holds the part of the pixel's width [|d| - 0.5, |d| + 0.5] inside [-hw, hw]. A strip
// drawn as one quad per segment with d and hw as texture coordinates (d running from one side to
// the other, hw constant across) gets the same smooth edges as a mesh with feathered rims, with a
// third of the triangles and none of the one-pixel slivers that cost a rasteriser most.
class HardwareDrawBackend2D::BandCoverage {
public:
    static constexpr float kMaxDistance = 32.0f;   // d from -32 to 32 pixels across the texture
    static constexpr float kHalfWidthRange = 32.0f;  // hw from 0 to 32 pixels down it
    static constexpr float kMaxHalfWidth = 31.0f;    // wider bands keep the mesh (their rim would pass kMaxDistance)
    static constexpr int kWidth = 256;              // about a quarter pixel per texel both ways
    static constexpr int kHeight = 128;

    ~BandCoverage() {
        if (texture_) SDL_DestroyTexture(texture_);
    }

    /// The texture, made on first use; nullptr when the renderer cannot make it.
    SDL_Texture* Get(SDL_Renderer* renderer) {
        if (texture_ || failed_) return texture_;
        std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            const float hw = y * (kHalfWidthRange / (kHeight - 1));
            for (int x = 0; x < kWidth; ++x) {
                const float d = std::fabs(-kMaxDistance + x * (2.0f * kMaxDistance / (kWidth - 1)));
                const float cover = std::clamp(std::min(d + 0.5f, hw) - std::max(d - 0.5f, -hw), 0.0f, 1.0f);
                uint8_t* p = px.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
            }
        }
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
        if (!texture_ || SDL_UpdateTexture(texture_, nullptr, px.data(), kWidth * 4) != 0) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            failed_ = true;
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(texture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture_, 255);
        return texture_;
    }

    // Texture coordinates of (d, hw): the first and last texels stand for the ends of the ranges
    // (hw = 0 reads exactly the row of no coverage), filtering interpolates between.
    static float U(float d) { return ((d + kMaxDistance) * ((kWidth - 1) / (2.0f * kMaxDistance)) + 0.5f) / kWidth; }
    static float V(float hw) { return (hw * ((kHeight - 1) / kHalfWidthRange) + 0.5f) / kHeight; }

private:
    SDL_Texture* texture_ = nullptr;
    bool failed_ = false;
};

HardwareDrawBackend2D::HardwareDrawBackend2D(SDL_Renderer* renderer)
    : renderer_(renderer), atlas_(std::make_unique<DiscAtlas>()), band_(std::make_unique<BandCoverage>()) {}

HardwareDrawBackend2D::~HardwareDrawBackend2D() = default;

void HardwareDrawBackend2D::ReleaseTextures() {
    atlas_.reset();
    band_.reset();
}

int HardwareDrawBackend2D::Submit(DrawBatch2D& b) {
    SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                       static_cast<int>(b.indices.size()));
    return static_cast<int>(b.indices.size() / 3);
}

bool HardwareDrawBackend2D::AddDisc(Renderer2D& r, DrawBatch2D& b, Vector2 screenCenter, int quarter, int inner,
                                    const Color& c) {
    // A quad of the atlas added to the batch, the picture placed exactly as a copy of its own
    // texture would be.
    if (!atlas_) return false;
    DiscAtlas& atlas = *atlas_;
    const DiscAtlas::Slot* slot = atlas.Find(renderer_, quarter, inner);
    if (!slot && atlas.full()) {
        r.Flush();
        atlas.Reset();
        slot = atlas.Find(renderer_, quarter, inner);
    }
    if (!slot) return false;
    if (b.NeedsFlushFor(atlas.texture())) r.Flush();
    b.texture = atlas.texture();
    const SDL_Color sc = ToSdlColor(c);
    const float half = slot->size * 0.5f, inv = 1.0f / static_cast<float>(DiscAtlas::kSize);
    const float x0 = screenCenter.x - half, y0 = screenCenter.y - half;
    const float x1 = x0 + slot->size, y1 = y0 + slot->size;
    const float u0 = slot->x * inv, v0 = slot->y * inv;
    const float u1 = (slot->x + slot->size) * inv, v1 = (slot->y + slot->size) * inv;
    int i0 = b.Add(x0, y0, sc, u0, v0);
    b.Add(x1, y0, sc, u1, v0);
    b.Add(x1, y1, sc, u1, v1);
    b.Add(x0, y1, sc, u0, v1);
    b.Tri(i0, i0 + 1, i0 + 2);
    b.Tri(i0, i0 + 2, i0 + 3);
    return true;
}

bool HardwareDrawBackend2D::DrawStrip(Renderer2D& r, DrawBatch2D& bt, std::span<const Vector2> a,
                                      std::span<const Vector2> b, std::span<const Color> cols) {
    if (!band_ || !r.antialiasing()) return false;
    const size_t n = std::min({a.size(), b.size(), cols.size()});
    if (n < 2) return false;
    float widest = 0.0f;
    for (size_t i = 0; i < n; ++i) widest = std::max(widest, (b[i] - a[i]).sqrMagnitude());
    SDL_Texture* coverage = std::sqrt(widest) * 0.5f <= BandCoverage::kMaxHalfWidth ? band_->Get(renderer_) : nullptr;
    if (!coverage) return false;
    // One quad per segment, as wide as the strip plus the rim, the coverage from the texture.
    if (bt.NeedsFlushFor(coverage)) r.Flush();
    bt.texture = coverage;
    const float rim = 0.5f;
    const int base = static_cast<int>(bt.vertices.size());
    Vector2 lastDir{1, 0};
    for (size_t i = 0; i < n; ++i) {
        Vector2 across = b[i] - a[i];
        const float thick = across.magnitude();
        const Vector2 u = thick > 1e-6f ? across / thick : lastDir;
        lastDir = u;
        const Vector2 mid = (a[i] + b[i]) * 0.5f;
        const float hw = thick * 0.5f, reach = hw + rim;
        const SDL_Color sc = ToSdlColor(cols[i]);
        const Vector2 p0 = mid - u * reach, p1 = mid + u * reach;
        bt.Add(p0.x, p0.y, sc, BandCoverage::U(-reach), BandCoverage::V(hw));
        bt.Add(p1.x, p1.y, sc, BandCoverage::U(reach), BandCoverage::V(hw));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const int r0 = base + static_cast<int>(i) * 2, r1 = r0 + 2;
        bt.Tri(r0, r1, r1 + 1);
        bt.Tri(r0, r1 + 1, r0 + 1);
    }
    return true;
}

namespace {

// Opaque shapes at least this large (screen pixels) are drawn with blending off: on a renderer
// that rasterises on the CPU a blend reads every pixel back, twice the cost of a plain write.
// Smaller ones stay in the batch (a separate draw call would cost more than it saves).
constexpr float kOpaqueFillArea = 4096.0f;

bool Opaque(const Color& c) { return ColorByte(c.a) == 255; }

}  // namespace

void HardwareDrawBackend2D::DrawScratch(bool blend) {
    DrawBatch2D& s = scratch_;
    if (!s.indices.empty()) {
        SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(renderer_, &previous);
        if (!blend) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                           static_cast<int>(s.indices.size()));
        if (!blend) SDL_SetRenderDrawBlendMode(renderer_, previous);
    }
    s.vertices.clear();
    s.indices.clear();
}

bool HardwareDrawBackend2D::FillPixelRect(Renderer2D& r, int x0, int y0, int x1, int y1, const Color& c) {
    if (!Opaque(c) || x1 <= x0 || y1 <= y0 || static_cast<float>(x1 - x0) * static_cast<float>(y1 - y0) < kOpaqueFillArea)
        return false;
    r.FlushBatch();  // what came before is drawn first
    const SDL_Color sc = ToSdlColor(c);
    DrawBatch2D& s = scratch_;
    const float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    s.Add({fx0, fy0}, sc);
    s.Add({fx1, fy0}, sc);
    s.Add({fx1, fy1}, sc);
    s.Add({fx0, fy1}, sc);
    s.Tri(0, 1, 2);
    s.Tri(0, 2, 3);
    DrawScratch(false);
    return true;
}

bool HardwareDrawBackend2D::FillConvexPolygon(Renderer2D& r, std::span<const Vector2> p, float half, const Color& c) {
    // The triangles of Renderer2D's feathered mesh, in its order: the inner outline's fan, opaque,
    // with blending off, then the rim (full colour on the inner outline, none on the outer) blended.
    const size_t n = p.size();
    if (!Opaque(c) || n < 3) return false;
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n];
        area += a.x * b.y - a.y * b.x;
    }
    const float sign = area > 0 ? 1.0f : -1.0f;
    std::vector<Vector2>& normals = normals_;
    std::vector<Vector2>& offsets = offsets_;
    PolygonEdgeNormals(p, sign, normals);
    PolygonRimOffsets(normals, half, offsets);
    r.FlushBatch();  // what came before is drawn first
    const SDL_Color solid = ToSdlColor(c);
    SDL_Color clear = solid;
    clear.a = 0;
    DrawBatch2D& s = scratch_;
    for (size_t i = 0; i < n; ++i) s.Add(p[i] - offsets[i], solid);
    for (size_t i = 1; i + 1 < n; ++i) s.Tri(0, static_cast<int>(i), static_cast<int>(i) + 1);
    DrawScratch(false);
    for (size_t i = 0; i < n; ++i) s.Add(p[i] - offsets[i], solid);
    for (size_t i = 0; i < n; ++i) s.Add(p[i] + offsets[i], clear);
    const int outer0 = static_cast<int>(n);
    for (size_t i = 0; i < n; ++i) {
        const int j = static_cast<int>((i + 1) % n), ii = static_cast<int>(i);
        s.Tri(ii, outer0 + ii, outer0 + j);
        s.Tri(ii, outer0 + j, j);
    }
    DrawScratch(true);
    return true;
}

}  // namespace engine
