#include "engine/render/SoftwareDrawBackend2D.h"

#include <SDL.h>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/render/DiscPicture.h"
#include "engine/render/Renderer2D.h"

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Blending one colour over ARGB8888 pixels: out = (colour * a + dst * (256 - a)) >> 8 per channel,
// alpha 0..256, the source's alpha taken as 255. Each channel's sum stays below 65,536, so two
// channels share a 32-bit word (red and blue, alpha and green) and four a 64-bit one without
// carrying into each other: the same result as channel by channel, in a few operations a pixel.
struct BlendSource {
    std::uint32_t rb, ag;  // colour * a: red | blue and alpha | green, in 16-bit lanes
    std::uint32_t keep;    // 256 - a
    BlendSource(const SDL_Color& c, std::uint32_t a)
        : rb((static_cast<std::uint32_t>(c.r) * a << 16) | (static_cast<std::uint32_t>(c.b) * a)),
          ag((255u * a << 16) | (static_cast<std::uint32_t>(c.g) * a)),
          keep(256u - a) {}
};

inline std::uint32_t BlendPixel(std::uint32_t dst, const BlendSource& s) {
    const std::uint32_t rb = (((dst & 0x00FF00FFu) * s.keep + s.rb) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((dst >> 8) & 0x00FF00FFu) * s.keep + s.ag) & 0xFF00FF00u;
    return rb | ag;
}

/// One row of a strip piece in one colour (`rb`: red << 16 | blue, `ag`: 255 << 16 | green) with
/// `Smooth` soft edges: the same arithmetic, step for step, as the general row loop of FillPiece.
template <int Smooth>
void FlatPieceRow(std::uint32_t* row, int xs, int xe, float* d, const float* snx, float t, float ax, float a0, float da,
                  std::uint32_t rb, std::uint32_t ag) {
    constexpr float baseCover = 1.0f - static_cast<float>(Smooth);
    for (int x = xs; x < xe; ++x) {
        float cover = baseCover;
        for (int k = 0; k < Smooth; ++k) {
            cover += std::clamp(d[k] + 0.5f, 0.0f, 1.0f);
            d[k] += snx[k];
        }
        const float tc = std::clamp(t, 0.0f, 1.0f);
        t += ax;
        if (cover <= 0.0f) continue;
        const float alpha = std::min(cover, 1.0f) * (a0 + da * tc);
        const int a8 = static_cast<int>(alpha * 256.0f + 0.5f);
        if (a8 <= 0) continue;
        const std::uint32_t a = static_cast<std::uint32_t>(std::min(a8, 256)), keep = 256u - a;
        const std::uint32_t dst = row[x];
        const std::uint32_t oRb = (((dst & 0x00FF00FFu) * keep + rb * a) >> 8) & 0x00FF00FFu;
        const std::uint32_t oAg = (((dst >> 8) & 0x00FF00FFu) * keep + ag * a) & 0xFF00FF00u;
        row[x] = oRb | oAg;
    }
}

/// Blends `s` over the pixels [x0, x1) of `row`, two at a time.
void BlendSpan(std::uint32_t* row, int x0, int x1, const BlendSource& s) {
    constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
    const std::uint64_t rb = (static_cast<std::uint64_t>(s.rb) << 32) | s.rb, ag = (static_cast<std::uint64_t>(s.ag) << 32) | s.ag;
    int x = x0;
    for (; x + 2 <= x1; x += 2) {
        std::uint64_t d;
        std::memcpy(&d, row + x, sizeof d);
        const std::uint64_t oRb = (((d & kLanes) * s.keep + rb) >> 8) & kLanes;
        const std::uint64_t oAg = (((d >> 8) & kLanes) * s.keep + ag) & (kLanes << 8);
        d = oRb | oAg;
        std::memcpy(row + x, &d, sizeof d);
    }
    if (x < x1) row[x] = BlendPixel(row[x], s);
}

}  // namespace

/// Threads that each run one job of a set and wait for the next set. The calling thread runs
/// job 0 itself.
class BandWorkers {
public:
    explicit BandWorkers(int threads) {
        for (int k = 1; k < threads; ++k) threads_.emplace_back([this, k] { Loop(k); });
    }
    ~BandWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    /// Wakes the threads ahead of a Run that is likely to come soon: they wait for it awake, for
    /// a while. A thread woken only by Run can take a good part of a millisecond to get a core
    /// back on a busy machine, and the whole set waits for the last one.
    void Warm() {
        {
            std::lock_guard lock(mutex_);
            ++warm_;
        }
        wake_.notify_all();
    }
    /// Runs job(0) .. job(threads - 1) at once; returns when all are done.
    void Run(const std::function<void(int)>& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            finished_ = 0;
            generation_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        job(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_ == static_cast<int>(threads_.size()); });
        job_ = nullptr;
    }

private:
    // How long a warmed thread waits awake for its job.
    static constexpr std::chrono::microseconds kWarmWait{2000};

    void Loop(int k) {
#if defined(__linux__)
        pthread_setname_np(pthread_self(), "draw-band");
#endif
        std::uint64_t seen = 0, warmSeen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_.load() != seen || warm_ != warmSeen; });
                if (stop_) return;
                warmSeen = warm_;
            }
            // Warmed: wait awake, giving the core to anyone else who wants it meanwhile.
            const auto until = std::chrono::steady_clock::now() + kWarmWait;
            while (generation_.load(std::memory_order_acquire) == seen && !stop_ && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
            const std::function<void(int)>* job = nullptr;
            {
                std::lock_guard lock(mutex_);
                if (generation_.load() == seen) continue;  // no job came: back to sleep
                seen = generation_.load();
                job = job_;
            }
            (*job)(k);
            {
                std::lock_guard lock(mutex_);
                ++finished_;
            }
            done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<std::uint64_t> generation_{0};
    std::uint64_t warm_ = 0;
    int finished_ = 0;
    std::atomic<bool> stop_{false};
};

namespace {

std::uint32_t PackColor(const SDL_Color& c) {
    return (static_cast<std::uint32_t>(c.a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

SDL_Color UnpackColor(std::uint32_t v) {
    return SDL_Color{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
                     static_cast<std::uint8_t>(v >> 24)};
}

// Below about this many pixels, waking the other threads costs more than it saves.
constexpr std::int64_t kThreadedPixels = 60000;
// The rows of one step of the work estimate the bands are cut by.
constexpr int kBucketRows = 16;
constexpr int kBandsPerThread = 4;

}  // namespace

SoftwareDrawBackend2D::SoftwareDrawBackend2D(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target) {
    SetThreads(DefaultThreads());
}

SoftwareDrawBackend2D::~SoftwareDrawBackend2D() = default;

int SoftwareDrawBackend2D::DefaultThreads() {
    if (const char* v = std::getenv("PEGFALL_DRAW_THREADS"); v && *v) {
        const int n = std::atoi(v);
        if (n >= 1) return std::min(n, 16);
    }
    unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
    // The cores this process may run on (fewer under taskset or a container's limit): more
    // threads than those only take turns, and a band waits for its thread's next turn.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void SoftwareDrawBackend2D::SetThreads(int threads) {
    threads = std::clamp(threads, 1, 16);
    Sync();
    if (threads == threads_ && (threads == 1) == !workers_) return;
    workers_.reset();
    threads_ = threads;
    if (threads_ > 1 && target_) {
        workers_ = std::make_unique<BandWorkers>(threads_);
        rowWork_.assign(static_cast<std::size_t>(target_->h / kBucketRows + 1), 0);
        rowMinX_.assign(rowWork_.size(), 1 << 30);
        rowMaxX_.assign(rowWork_.size(), -(1 << 30));
    }
}

int SoftwareDrawBackend2D::Submit(DrawBatch2D& b) {
    for (auto& v : b.vertices) {
        v.position.x += 0.5f;
        v.position.y += 0.5f;
    }
    Clip clip{};
    if (!b.texture && DirectClip(clip)) {
        SubmitOwn(b, clip);  // joins what is held
    } else {
        Sync();  // what is held was drawn before these triangles
        SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                           static_cast<int>(b.indices.size()));
    }
    return static_cast<int>(b.indices.size() / 3);
}

bool SoftwareDrawBackend2D::DirectClip(Clip& clip) {
    if (!target_ || !target_->pixels || target_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_GetRenderTarget(renderer_) != nullptr) return false;  // drawing into a texture: SDL's way
    SDL_RenderFlush(renderer_);
    clip = Clip{0, 0, target_->w, target_->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect r{};
        SDL_RenderGetClipRect(renderer_, &r);
        clip.x0 = std::max(clip.x0, r.x), clip.y0 = std::max(clip.y0, r.y);
        clip.x1 = std::min(clip.x1, r.x + r.w), clip.y1 = std::min(clip.y1, r.y + r.h);
    }
    return true;
}

void SoftwareDrawBackend2D::SubmitToSdl(const DrawBatch2D& b, const int* indices, int count) {
    Sync();
    SDL_RenderGeometry(renderer_, nullptr, b.vertices.data(), static_cast<int>(b.vertices.size()), indices, count);
    SDL_RenderFlush(renderer_);
}

// SDL's software renderer draws a batch triangle by triangle, except that two triangles in a row
// that make an axis-aligned rectangle of one colour become a rectangle fill. Each triangle's
// vertices are truncated to whole pixels and doubled (a half-pixel grid, pixel centres on odd
// values); a pixel is in when its centre is inside every edge or on a top or left one; its colour
// is the vertices' colours weighted by the edge functions, divided down in integers; and the
// triangle, drawn into a scratch surface of its box, is blended over the target by SDL's
// per-pixel-alpha blitter. Here the same steps give the same bytes, without the scratch surface,
// held for the drawing threads. Rectangles and triangles beyond the range this covers go to SDL.
void SoftwareDrawBackend2D::SubmitOwn(const DrawBatch2D& b, const Clip& clip) {
    const SDL_Vertex* v = b.vertices.data();
    const int* idx = b.indices.data();
    const int total = static_cast<int>(b.indices.size()) / 3 * 3;
    const int nv = static_cast<int>(b.vertices.size());
    Command cmd{Command::Kind::Triangles, clip, 0u};
    cmd.first = static_cast<std::uint32_t>(triangles_.size());
    cmd.y0 = 1 << 30, cmd.y1 = -(1 << 30);
    auto issue = [&] {
        cmd.count = static_cast<std::uint32_t>(triangles_.size()) - cmd.first;
        const bool held = cmd.count > 0 && cmd.y0 < cmd.y1 && Issue(cmd) && workers_;
        if (!held) triangles_.resize(cmd.first);  // drawn already, or nothing to draw
        cmd.first = static_cast<std::uint32_t>(triangles_.size());
        cmd.y0 = 1 << 30, cmd.y1 = -(1 << 30);
    };
    auto toSdl = [&](const int* indices, int count) {
        issue();
        SubmitToSdl(b, indices, count);
    };
    // Adds one triangle; false when its vertices lie beyond where the integer edge functions are exact.
    auto add = [&](const int* k) {
        constexpr float kReach = 4096.0f;
        int px[3], py[3];
        for (int i = 0; i < 3; ++i) {
            const SDL_FPoint p = v[k[i]].position;
            if (!(std::fabs(p.x) < kReach && std::fabs(p.y) < kReach)) return false;
            px[i] = static_cast<int>(p.x) * 2;  // truncated, as SDL does
            py[i] = static_cast<int>(p.y) * 2;
        }
        int area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
        if (area == 0) return true;  // flat: nothing
        GridTriangle t{};
        // The box SDL loops over: the vertices' bounds on whole pixels, clipped.
        const int minX = std::min({px[0], px[1], px[2]}), maxX = std::max({px[0], px[1], px[2]});
        const int minY = std::min({py[0], py[1], py[2]}), maxY = std::max({py[0], py[1], py[2]});
        t.x0 = std::max(minX >> 1, clip.x0), t.x1 = std::min((minX >> 1) + ((maxX - minX) >> 1), clip.x1);
        t.y0 = std::max(minY >> 1, clip.y0), t.y1 = std::min((minY >> 1) + ((maxY - minY) >> 1), clip.y1);
        if (t.x0 >= t.x1 || t.y0 >= t.y1) return true;
        const bool clockwise = area > 0;
        const int s = clockwise ? 1 : -1;
        t.area = std::abs(area);
        // Edge k runs from vertex k + 1 to k + 2 and weighs vertex k.
        for (int e = 0; e < 3; ++e) {
            const int i = (e + 1) % 3, j = (e + 2) % 3;
            const int dx = px[j] - px[i], dy = py[j] - py[i];
            // w at the centre of pixel (x, y): dx (2y + 1 - py_i) - dy (2x + 1 - px_i).
            t.a[e] = s * (-2 * dy);
            t.b[e] = s * (2 * dx);
            t.c[e] = s * (dx * (1 - py[i]) - dy * (1 - px[i]));
            const bool topLeft = clockwise ? ((py[i] == py[j] && px[i] < px[j]) || py[j] < py[i])
                                           : ((py[i] == py[j] && px[j] < px[i]) || py[i] < py[j]);
            t.bias[e] = topLeft ? 0 : -1;
        }
        for (int i = 0; i < 3; ++i) t.color[i] = v[k[i]].color;
        auto same = [](const SDL_Color& p, const SDL_Color& q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
        t.uniform = same(t.color[0], t.color[1]) && same(t.color[1], t.color[2]);
        if (t.uniform && t.color[0].a == 0) return true;  // blends nothing
        triangles_.push_back(t);
        cmd.y0 = std::min(cmd.y0, t.y0), cmd.y1 = std::max(cmd.y1, t.y1);
        return true;
    };
    auto colourOf = [&](int k) {
        std::uint32_t c;
        std::memcpy(&c, &v[k].color, sizeof c);
        return c;
    };
    // SDL's pairing: a triangle is held until the next one shows whether the two make a rectangle.
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < total; i += 3) {
        const int k[3] = {idx[i], idx[i + 1], idx[i + 2]};
        if (k[0] < 0 || k[1] < 0 || k[2] < 0 || k[0] >= nv || k[1] >= nv || k[2] >= nv) {
            toSdl(idx + i, total - i);  // SDL refuses it as it would have
            return;
        }
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        int shared = 0;
        for (int j = 0; j < 3; ++j) shared += prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2];
        bool quad = shared == 2;
        if (quad) {
            const float x0 = v[k[0]].position.x, y0 = v[k[0]].position.y, x1 = v[k[1]].position.x,
                        y1 = v[k[1]].position.y, x2 = v[k[2]].position.x, y2 = v[k[2]].position.y;
            int A, B, C, C2;
            if (x0 <= x1 && y0 <= y1) A = (x0 <= x2 && y0 <= y2) ? k[0] : k[2];
            else A = (x1 <= x2 && y1 <= y2) ? k[1] : k[2];
            if (x0 >= x1 && y0 >= y1) B = (x0 >= x2 && y0 >= y2) ? k[0] : k[2];
            else B = (x1 >= x2 && y1 >= y2) ? k[1] : k[2];
            C = (k[0] != A && k[0] != B) ? k[0] : (k[1] != A && k[1] != B) ? k[1] : k[2];
            C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
            const SDL_FPoint a = v[A].position, bb = v[B].position;
            auto rectangle = [&](SDL_FPoint c) { return (a.x == c.x && bb.y == c.y) || (a.y == c.y && bb.x == c.x); };
            quad = rectangle(v[C].position) && rectangle(v[C2].position);
            if (quad) {
                const std::uint32_t c0 = colourOf(A);
                quad = c0 == colourOf(B) && c0 == colourOf(C) && c0 == colourOf(C2);
            }
        }
        if (quad) {
            const int pair[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
            toSdl(pair, 6);
            prev[0] = -1;
            continue;
        }
        if (!add(prev)) toSdl(prev, 3);
        std::copy(k, k + 3, prev);
    }
    if (prev[0] != -1 && !add(prev)) toSdl(prev, 3);
    issue();
}

namespace {

// floor(n / d) for d > 0.
inline std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// SDL's per-pixel-alpha blit of one ARGB pixel over another: colour and alpha as
// (s a >> 8) + (d (255 - a) >> 8) per channel (the source's alpha channel weighed by 255).
inline std::uint32_t SdlBlendPixel(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    const std::uint32_t ia = 255 - a;
    auto ch = [&](int shift, std::uint32_t weight) {
        return ((((src >> shift) & 0xFF) * weight) >> 8) + ((((dst >> shift) & 0xFF) * ia) >> 8);
    };
    return (std::min(ch(24, 255), 255u) << 24) | (ch(16, a) << 16) | (ch(8, a) << 8) | ch(0, a);
}

}  // namespace

void SoftwareDrawBackend2D::RasteriseTriangles(const Command& cmd, const Rows& rows) {
    if (cmd.y1 <= rows.y0 || cmd.y0 >= rows.y1) return;
    auto* base = static_cast<std::uint8_t*>(target_->pixels);
    const int pitch = target_->pitch;
    for (std::uint32_t n = 0; n < cmd.count; ++n) {
        const GridTriangle& t = triangles_[cmd.first + n];
        const int y0 = std::max(t.y0, rows.y0), y1 = std::min(t.y1, rows.y1);
        if (y0 >= y1) continue;
        const std::uint32_t flat = (static_cast<std::uint32_t>(t.color[0].a) << 24) |
                                   (static_cast<std::uint32_t>(t.color[0].r) << 16) |
                                   (static_cast<std::uint32_t>(t.color[0].g) << 8) | t.color[0].b;
        const double inv = 1.0 / t.area;
        for (int y = y0; y < y1; ++y) {
            // The row's span: a pixel is in where a_k x + b_k y + c_k + bias_k >= 0 for every edge k.
            int lo = t.x0, hi = t.x1;
            for (int k = 0; k < 3 && lo < hi; ++k) {
                const std::int64_t r = static_cast<std::int64_t>(t.b[k]) * y + t.c[k] + t.bias[k];
                if (t.a[k] > 0) {
                    lo = static_cast<int>(std::max<std::int64_t>(lo, -FloorDiv(r, t.a[k])));  // ceil(-r / a)
                } else if (t.a[k] < 0) {
                    hi = static_cast<int>(std::min<std::int64_t>(hi, FloorDiv(r, -t.a[k]) + 1));
                } else if (r < 0) {
                    hi = lo;
                }
            }
            if (lo >= hi) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
            int w0 = t.a[0] * lo + t.b[0] * y + t.c[0];
            int w1 = t.a[1] * lo + t.b[1] * y + t.c[1];
            int w2 = t.a[2] * lo + t.b[2] * y + t.c[2];
            for (int x = lo; x < hi; ++x, w0 += t.a[0], w1 += t.a[1], w2 += t.a[2]) {
                std::uint32_t src = flat;
                if (!t.uniform) {
                    // (w0 c0 + w1 c1 + w2 c2) / area, truncated. The sum is an exact integer in a
                    // double; times 1 / area it is off by far less than the nudge, and the nudge is
                    // less than 1 / area, the least a non-whole quotient falls short of the next integer.
                    auto mix = [&](std::uint8_t SDL_Color::*ch) {
                        const double num = static_cast<double>(w0) * (t.color[0].*ch) + static_cast<double>(w1) * (t.color[1].*ch) +
                                           static_cast<double>(w2) * (t.color[2].*ch);
                        return static_cast<std::uint32_t>(static_cast<std::int64_t>(num * inv + 1e-10));
                    };
                    src = (mix(&SDL_Color::a) << 24) | (mix(&SDL_Color::r) << 16) | (mix(&SDL_Color::g) << 8) | mix(&SDL_Color::b);
                }
                row[x] = SdlBlendPixel(row[x], src);
            }
        }
    }
}

bool SoftwareDrawBackend2D::BeginDirect(Renderer2D& r, Clip& clip) {
    if (!target_ || !target_->pixels || target_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_GetRenderTarget(renderer_) != nullptr) return false;  // drawing into a texture: SDL's way
    // What was drawn before must be on the surface first.
    r.FlushBatch();
    SDL_RenderFlush(renderer_);
    clip = Clip{0, 0, target_->w, target_->h};
    if (auto c = r.clipRect()) {
        clip.x0 = std::max(clip.x0, static_cast<int>(std::lround(c->x)));
        clip.y0 = std::max(clip.y0, static_cast<int>(std::lround(c->y)));
        clip.x1 = std::min(clip.x1, static_cast<int>(std::lround(c->xMax())));
        clip.y1 = std::min(clip.y1, static_cast<int>(std::lround(c->yMax())));
    }
    return true;
}

bool SoftwareDrawBackend2D::Issue(const Command& c) {
    if (!workers_) {
        if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return false;
        Rasterise(c, Rows{});
        if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
        return true;
    }
    // About how many pixels it touches, spread over the rows it spans: the threads' bands are
    // cut where each gets a like share.
    // Also the columns it may touch, for SyncBefore.
    std::int64_t pixels = 0;
    int left = c.x0, right = c.x1;
    switch (c.kind) {
        case Command::Kind::Rect:
        case Command::Kind::Convex: pixels = static_cast<std::int64_t>(c.x1 - c.x0) * (c.y1 - c.y0); break;
        case Command::Kind::Disc: pixels = static_cast<std::int64_t>(c.mask->size) * c.mask->size; break;
        case Command::Kind::Triangles:
            left = 1 << 30, right = -(1 << 30);
            for (std::uint32_t n = 0; n < c.count; ++n) {
                const GridTriangle& t = triangles_[c.first + n];
                pixels += static_cast<std::int64_t>(t.x1 - t.x0) * (t.y1 - t.y0);
                left = std::min(left, t.x0), right = std::max(right, t.x1);
            }
            break;
        case Command::Kind::Strip: {
            // Each segment's quad, plus its rim.
            const Vector2* a = stripA_.data() + c.first;
            const Vector2* b = stripB_.data() + c.first;
            double area = 0.0;
            for (std::uint32_t i = 0; i + 1 < c.count; ++i) {
                area += std::fabs(Cross(a[i + 1] - a[i], b[i] - a[i])) + (a[i + 1] - a[i]).magnitude() * 2.0f + 4.0;
            }
            pixels = static_cast<std::int64_t>(std::min(area, 1e9));
            float minX = a[0].x, maxX = a[0].x;
            for (std::uint32_t i = 0; i < c.count; ++i) minX = std::min({minX, a[i].x, b[i].x}), maxX = std::max({maxX, a[i].x, b[i].x});
            left = static_cast<int>(std::floor(std::clamp(minX, -1e7f, 1e7f))) - 2;
            right = static_cast<int>(std::ceil(std::clamp(maxX, -1e7f, 1e7f))) + 2;
            break;
        }
    }
    held_.push_back(c);
    held_.back().left = std::max(left, c.clip.x0);
    held_.back().right = std::min(right, c.clip.x1);
    const bool crossed = heldPixels_ < kThreadedPixels && heldPixels_ + pixels >= kThreadedPixels;
    heldPixels_ += pixels;
    if (crossed) workers_->Warm();  // the list will be drawn on the threads: have them ready
    const int buckets = static_cast<int>(rowWork_.size());
    const int b0 = std::clamp(c.y0 / kBucketRows, 0, buckets - 1), b1 = std::clamp((c.y1 - 1) / kBucketRows, b0, buckets - 1);
    const std::int64_t share = pixels / (b1 - b0 + 1) + 1;
    for (int b = b0; b <= b1; ++b) {
        rowWork_[b] += share;
        rowMinX_[b] = std::min(rowMinX_[b], held_.back().left);
        rowMaxX_[b] = std::max(rowMaxX_[b], held_.back().right);
    }
    return true;
}

void SoftwareDrawBackend2D::Sync() {
    if (held_.empty()) return;
    if (!SDL_MUSTLOCK(target_) || SDL_LockSurface(target_) == 0) {
        if (heldPixels_ < kThreadedPixels || !workers_) {
            for (const Command& c : held_) Rasterise(c, Rows{});
        } else {
            // Bands of whole buckets of rows with about equal work, top to bottom, a few per
            // thread; each thread takes the next band not yet taken, so a band heavier than its
            // estimate does not hold the others up.
            const int n = threads_ * kBandsPerThread;
            std::vector<int>& cuts = bandCuts_;
            cuts.assign(static_cast<std::size_t>(n) + 1, target_->h);
            cuts[0] = 0;
            std::int64_t total = 0;
            for (std::int64_t w : rowWork_) total += w;
            std::int64_t sum = 0;
            int band = 1;
            for (std::size_t b = 0; b < rowWork_.size() && band < n; ++b) {
                sum += rowWork_[b];
                while (band < n && sum * n >= total * band) cuts[band++] = static_cast<int>(b + 1) * kBucketRows;
            }
            // Each band's commands, in order: a band then walks only what reaches its rows.
            bandStart_.assign(static_cast<std::size_t>(n) + 1, 0);
            auto bandOf = [&](int y) {
                const auto it = std::upper_bound(cuts.begin() + 1, cuts.end() - 1, y);
                return static_cast<int>(it - cuts.begin()) - 1;
            };
            bandSpan_.resize(held_.size());
            for (std::size_t i = 0; i < held_.size(); ++i) {
                const Command& c = held_[i];
                if (c.y1 <= c.y0) {
                    bandSpan_[i] = {1, 0};
                    continue;
                }
                bandSpan_[i] = {bandOf(c.y0), bandOf(c.y1 - 1)};
                for (int k = bandSpan_[i].first; k <= bandSpan_[i].second; ++k) ++bandStart_[k + 1];
            }
            for (int k = 0; k < n; ++k) bandStart_[k + 1] += bandStart_[k];
            bandList_.resize(bandStart_[n]);
            bandFill_.assign(bandStart_.begin(), bandStart_.end() - 1);
            for (std::size_t i = 0; i < held_.size(); ++i) {
                for (int k = bandSpan_[i].first; k <= bandSpan_[i].second; ++k) bandList_[bandFill_[k]++] = static_cast<std::uint32_t>(i);
            }
            std::atomic<int> next{0};
            workers_->Run([&](int) {
                for (int k = next++; k < n; k = next++) {
                    const Rows rows{cuts[k], cuts[k + 1]};
                    if (rows.y0 >= rows.y1) continue;
                    for (std::uint32_t i = bandStart_[k]; i < bandStart_[k + 1]; ++i) Rasterise(held_[bandList_[i]], rows);
                }
            });
        }
        if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    }
    held_.clear();
    edges_.clear();
    stripA_.clear();
    stripB_.clear();
    stripColors_.clear();
    triangles_.clear();
    heldPixels_ = 0;
    std::fill(rowWork_.begin(), rowWork_.end(), 0);
    std::fill(rowMinX_.begin(), rowMinX_.end(), 1 << 30);
    std::fill(rowMaxX_.begin(), rowMaxX_.end(), -(1 << 30));
}

void SoftwareDrawBackend2D::SyncBefore(int x0, int y0, int x1, int y1) {
    if (held_.empty()) return;
    // The held commands may stay held when none reaches the rectangle: whatever SDL draws there
    // then lies under nothing of theirs, and what comes after it is drawn after it anyway.
    const int buckets = static_cast<int>(rowMinX_.size());
    if (buckets == 0 || x1 <= x0 || y1 <= y0) return Sync();
    const int b0 = std::clamp(y0 / kBucketRows, 0, buckets - 1), b1 = std::clamp((y1 - 1) / kBucketRows, 0, buckets - 1);
    for (int b = b0; b <= b1; ++b) {
        if (rowMinX_[b] < x1 && x0 < rowMaxX_[b]) return Sync();
    }
}

void SoftwareDrawBackend2D::Rasterise(const Command& c, const Rows& rows) {
    switch (c.kind) {
        case Command::Kind::Rect: RasteriseRect(c, rows); break;
        case Command::Kind::Convex: RasteriseConvex(c, rows); break;
        case Command::Kind::Disc: RasteriseDisc(c, rows); break;
        case Command::Kind::Strip: RasteriseStrip(c, rows); break;
        case Command::Kind::Triangles: RasteriseTriangles(c, rows); break;
    }
}

// A rectangle on whole pixels (a backdrop, a panel, a fade over the screen): SDL's triangles
// would walk every pixel of it edge by edge; a row fill or one blend per pixel does the same.
bool SoftwareDrawBackend2D::FillPixelRect(Renderer2D& r, int x0, int y0, int x1, int y1, const Color& color) {
    Clip clip;
    if (!BeginDirect(r, clip)) return false;
    x0 = std::max(x0, clip.x0), x1 = std::min(x1, clip.x1);
    y0 = std::max(y0, clip.y0), y1 = std::min(y1, clip.y1);
    const SDL_Color c = ToSdlColor(color);
    if (x0 >= x1 || y0 >= y1 || c.a == 0) return true;
    Command cmd{Command::Kind::Rect, clip, PackColor(c)};
    cmd.x0 = x0, cmd.y0 = y0, cmd.x1 = x1, cmd.y1 = y1;
    return Issue(cmd);
}

void SoftwareDrawBackend2D::RasteriseRect(const Command& cmd, const Rows& rows) {
    const SDL_Color c = UnpackColor(cmd.color);
    auto* base = static_cast<std::uint8_t*>(target_->pixels);
    // Blended as the disc copies are: alpha 0..255 taken to 0..256.
    const std::uint32_t a = static_cast<std::uint32_t>(c.a + (c.a >> 7));
    const BlendSource src(c, a);
    const std::uint32_t v = 0xFF000000u | (cmd.color & 0x00FFFFFFu);
    for (int y = std::max(cmd.y0, rows.y0), end = std::min(cmd.y1, rows.y1); y < end; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * target_->pitch);
        if (a == 256) {
            std::fill(row + cmd.x0, row + cmd.x1, v);
        } else {
            BlendSpan(row, cmd.x0, cmd.x1, src);
        }
    }
}

// A large convex shape (a board panel, a rounded card): per row, the span inside every edge by
// more than the rim is one fill or blend; only the few pixels at each end of the row look at the
// edges, for their coverage.
bool SoftwareDrawBackend2D::FillConvexPolygon(Renderer2D& r, std::span<const Vector2> p, float feather, const Color& color) {
    const std::size_t n = p.size();
    if (n < 3 || n > 4096 || !(feather > 0.0f)) return false;
    float area = 0.0f;
    for (std::size_t k = 0; k < n; ++k) area += Cross(p[k], p[(k + 1) % n]);
    if (std::fabs(area) < 1e-3f) return false;
    const float sign = area > 0 ? 1.0f : -1.0f;
    std::vector<ConvexEdge>& mine = convexScratch_;
    mine.clear();
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (std::size_t k = 0; k < n; ++k) {
        const Vector2 from = p[k], to = p[(k + 1) % n], after = p[(k + 2) % n];
        if (Cross(to - from, after - to) * sign < -1e-3f) return false;  // not convex
        minX = std::min(minX, from.x), maxX = std::max(maxX, from.x);
        minY = std::min(minY, from.y), maxY = std::max(maxY, from.y);
        const Vector2 d = to - from;
        const float len = d.magnitude();
        if (len < 1e-6f) continue;
        const float nx = -d.y / len * sign, ny = d.x / len * sign;  // inward
        mine.push_back({nx, ny, -(nx * from.x + ny * from.y)});
    }
    if (mine.size() < 3 || !std::isfinite(minX + maxX + minY + maxY)) return false;
    Clip clip;
    if (!BeginDirect(r, clip)) return false;
    const SDL_Color c = ToSdlColor(color);
    Command cmd{Command::Kind::Convex, clip, PackColor(c)};
    cmd.x0 = std::max(clip.x0, static_cast<int>(std::floor(minX - feather - 1.0f)));
    cmd.x1 = std::min(clip.x1, static_cast<int>(std::ceil(maxX + feather + 1.0f)));
    cmd.y0 = std::max(clip.y0, static_cast<int>(std::floor(minY - feather - 1.0f)));
    cmd.y1 = std::min(clip.y1, static_cast<int>(std::ceil(maxY + feather + 1.0f)));
    if (cmd.x0 >= cmd.x1 || cmd.y0 >= cmd.y1 || c.a == 0) return true;
    // The command's edges go in the shared list (BeginDirect may have drawn and emptied it).
    cmd.first = static_cast<std::uint32_t>(edges_.size());
    cmd.count = static_cast<std::uint32_t>(mine.size());
    cmd.feather = feather;
    edges_.insert(edges_.end(), mine.begin(), mine.end());
    const bool ok = Issue(cmd);
    if (!ok || !workers_) edges_.resize(cmd.first);
    return ok;
}

void SoftwareDrawBackend2D::RasteriseConvex(const Command& cmd, const Rows& rows) {
    const SDL_Color c = UnpackColor(cmd.color);
    const std::span<const ConvexEdge> edges(edges_.data() + cmd.first, cmd.count);
    const float feather = cmd.feather;
    const int x0 = cmd.x0, x1 = cmd.x1;
    auto* base = static_cast<std::uint8_t*>(target_->pixels);
    const float inv = 1.0f / (2.0f * feather);
    auto blend = [&](std::uint32_t& dst, int a8) {
        dst = BlendPixel(dst, BlendSource(c, static_cast<std::uint32_t>(a8 + (a8 >> 7))));
    };
    const BlendSource interior(c, static_cast<std::uint32_t>(c.a + (c.a >> 7)));
    for (int y = std::max(cmd.y0, rows.y0), end = std::min(cmd.y1, rows.y1); y < end; ++y) {
        const float py = y + 0.5f;
        // Where pixel centres are touched at all (d > -feather) and where fully (d >= feather).
        float touchLo = static_cast<float>(x0), touchHi = static_cast<float>(x1);
        float fullLo = touchLo, fullHi = touchHi;
        bool none = false;
        for (const ConvexEdge& e : edges) {
            const float rowC = e.ny * py + e.c;  // d = nx * (x + 0.5) + rowC
            if (std::fabs(e.nx) < 1e-7f) {
                if (rowC <= -feather) none = true;
                if (rowC < feather) fullHi = fullLo - 1.0f;
                continue;
            }
            const float tx = (-feather - rowC) / e.nx - 0.5f, fx = (feather - rowC) / e.nx - 0.5f;
            if (e.nx > 0) {
                touchLo = std::max(touchLo, tx), fullLo = std::max(fullLo, fx);
            } else {
                touchHi = std::min(touchHi, tx + 1.0f), fullHi = std::min(fullHi, fx);
            }
        }
        if (none || touchLo >= touchHi) continue;
        const int lo = std::max(x0, static_cast<int>(std::floor(touchLo))), hi = std::min(x1, static_cast<int>(std::ceil(touchHi)));
        int flo = std::max(lo, static_cast<int>(std::ceil(fullLo))), fhi = std::min(hi, static_cast<int>(std::floor(fullHi)) + 1);
        if (flo >= fhi) flo = fhi = hi;
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * target_->pitch);
        auto edgePixel = [&](int x) {
            float d = 1e30f;
            const float px = x + 0.5f;
            for (const ConvexEdge& e : edges) d = std::min(d, e.nx * px + e.ny * py + e.c);
            const float cov = std::clamp((d + feather) * inv, 0.0f, 1.0f);
            const int a8 = static_cast<int>(c.a * cov + 0.5f);
            if (a8 > 0) blend(row[x], a8);
        };
        for (int x = lo; x < flo; ++x) edgePixel(x);
        if (c.a == 255) {
            const std::uint32_t v = 0xFF000000u | (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
            std::fill(row + flo, row + fhi, v);
        } else {
            BlendSpan(row, flo, fhi, interior);
        }
        for (int x = fhi; x < hi; ++x) edgePixel(x);
    }
}

const SoftwareDrawBackend2D::DiscMask& SoftwareDrawBackend2D::Disc(int outerQuarters, int innerQuarters) {
    const int key = outerQuarters * 4096 + innerQuarters;
    if (auto it = discs_.find(key); it != discs_.end()) return it->second;
    // Bounded: rings of many sizes (an animated ring) would otherwise pile up.
    if (discs_.size() >= 1024) {
        Sync();  // held discs point into the cache
        discs_.clear();
    }
    DiscMask mask;
    mask.size = DiscPictureSize(outerQuarters);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(mask.size) * mask.size * 4);
    PaintDisc(outerQuarters, innerQuarters, mask.size, rgba.data(), mask.size * 4);
    mask.alpha.resize(static_cast<std::size_t>(mask.size) * mask.size);
    for (std::size_t i = 0; i < mask.alpha.size(); ++i) mask.alpha[i] = rgba[i * 4 + 3];
    return discs_.emplace(key, std::move(mask)).first->second;
}

bool SoftwareDrawBackend2D::AddDisc(Renderer2D& r, DrawBatch2D&, Vector2 center, int outerQuarters, int innerQuarters,
                                    const Color& color) {
    if (!Finite(center) || std::fabs(center.x) > 1e7f || std::fabs(center.y) > 1e7f) return false;
    Clip clip{};
    if (!BeginDirect(r, clip)) return false;
    const DiscMask& mask = Disc(outerQuarters, innerQuarters);
    // Placed as SDL's copy of the picture would be: whole pixels, rounded.
    const int left = static_cast<int>(std::lround(center.x - mask.size * 0.5f));
    const int top = static_cast<int>(std::lround(center.y - mask.size * 0.5f));
    const int x0 = std::max(clip.x0, left), x1 = std::min(clip.x1, left + mask.size);
    const int y0 = std::max(clip.y0, top), y1 = std::min(clip.y1, top + mask.size);
    if (x0 >= x1 || y0 >= y1) return true;
    const SDL_Color c = ToSdlColor(color);
    if (c.a == 0) return true;
    Command cmd{Command::Kind::Disc, clip, PackColor(c)};
    cmd.x0 = left, cmd.y0 = top;
    cmd.x1 = left + mask.size, cmd.y1 = top + mask.size;
    cmd.mask = &mask;
    return Issue(cmd);
}

void SoftwareDrawBackend2D::RasteriseDisc(const Command& cmd, const Rows& rows) {
    const SDL_Color c = UnpackColor(cmd.color);
    const DiscMask& mask = *cmd.mask;
    const int left = cmd.x0, top = cmd.y0;
    const int x0 = std::max(cmd.clip.x0, left), x1 = std::min(cmd.clip.x1, left + mask.size);
    const int y0 = std::max({cmd.clip.y0, top, rows.y0}), y1 = std::min({cmd.clip.y1, top + mask.size, rows.y1});
    // The copy's colour and alpha modulation, then blending, as SDL's blitter does them.
    const int ca = c.a + (c.a >> 7);  // 0..256
    auto* base = static_cast<std::uint8_t*>(target_->pixels);
    // Where the picture is opaque and so is the colour, the pixel simply takes the colour.
    const std::uint32_t solid = c.a == 255 ? cmd.color : 0u;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * target_->pitch);
        const std::uint8_t* m = mask.alpha.data() + static_cast<std::size_t>(y - top) * mask.size - left;
        for (int x = x0; x < x1; ++x) {
            const int a8 = (m[x] * ca + 128) >> 8;  // 0..255
            if (a8 == 0) continue;
            if (a8 == 255 && solid) {
                row[x] = solid;
                continue;
            }
            row[x] = BlendPixel(row[x], BlendSource(c, static_cast<std::uint32_t>(a8 + (a8 >> 7))));
        }
    }
}

bool SoftwareDrawBackend2D::DrawStrip(Renderer2D& r, DrawBatch2D&, std::span<const Vector2> a,
                                      std::span<const Vector2> b, std::span<const Color> cols) {
    if (!r.antialiasing()) return false;
    const size_t n = std::min({a.size(), b.size(), cols.size()});
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!Finite(a[i]) || !Finite(b[i])) return true;  // nothing sensible to draw
    }
    Clip clip{};
    if (!BeginDirect(r, clip)) return false;
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return true;
    Command cmd{Command::Kind::Strip, clip, 0u};
    float minY = a[0].y, maxY = a[0].y;
    for (size_t i = 0; i < n; ++i) minY = std::min({minY, a[i].y, b[i].y}), maxY = std::max({maxY, a[i].y, b[i].y});
    cmd.y0 = std::max(clip.y0, static_cast<int>(std::floor(std::clamp(minY, -1e7f, 1e7f) - 2.0f)));
    cmd.y1 = std::min(clip.y1, static_cast<int>(std::ceil(std::clamp(maxY, -1e7f, 1e7f) + 2.0f)));
    if (cmd.y0 >= cmd.y1) return true;
    cmd.first = static_cast<std::uint32_t>(stripA_.size());
    cmd.count = static_cast<std::uint32_t>(n);
    stripA_.insert(stripA_.end(), a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n));
    stripB_.insert(stripB_.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    stripColors_.insert(stripColors_.end(), cols.begin(), cols.begin() + static_cast<std::ptrdiff_t>(n));
    const bool ok = Issue(cmd);
    if (!ok || !workers_) {
        stripA_.resize(cmd.first);
        stripB_.resize(cmd.first);
        stripColors_.resize(cmd.first);
    }
    return ok;
}

void SoftwareDrawBackend2D::RasteriseStrip(const Command& cmd, const Rows& rows) {
    if (cmd.y1 <= rows.y0 || cmd.y0 >= rows.y1) return;
    const Vector2* a = stripA_.data() + cmd.first;
    const Vector2* b = stripB_.data() + cmd.first;
    const Color* cols = stripColors_.data() + cmd.first;
    for (size_t i = 0; i + 1 < cmd.count; ++i) {
        // The segment's quad: side A forward, side B back. Its two sides are smooth, its ends hard.
        const Vector2 q[4] = {a[i], a[i + 1], b[i + 1], b[i]};
        const Vector2 m0 = (a[i] + b[i]) * 0.5f, m1 = (a[i + 1] + b[i + 1]) * 0.5f;
        float turn[4];
        for (int k = 0; k < 4; ++k) turn[k] = Cross(q[(k + 1) % 4] - q[k], q[(k + 2) % 4] - q[(k + 1) % 4]);
        const bool convex = (turn[0] >= 0 && turn[1] >= 0 && turn[2] >= 0 && turn[3] >= 0) ||
                            (turn[0] <= 0 && turn[1] <= 0 && turn[2] <= 0 && turn[3] <= 0);
        if (convex) {
            const bool smooth[4] = {true, false, true, false};
            FillPiece(q, 4, smooth, m0, m1, cols[i], cols[i + 1], cmd.clip, rows);
        } else {
            // A sharp bend folds the quad: two triangles over the diagonal a[i] -> b[i + 1].
            const Vector2 t0[3] = {a[i], a[i + 1], b[i + 1]};
            const bool s0[3] = {true, false, false};
            FillPiece(t0, 3, s0, m0, m1, cols[i], cols[i + 1], cmd.clip, rows);
            const Vector2 t1[3] = {a[i], b[i + 1], b[i]};
            const bool s1[3] = {false, true, false};
            FillPiece(t1, 3, s1, m0, m1, cols[i], cols[i + 1], cmd.clip, rows);
        }
    }
}

void SoftwareDrawBackend2D::FillPiece(const Vector2* p, int count, const bool* smooth, Vector2 m0, Vector2 m1,
                                      const Color& c0, const Color& c1, const Clip& clip,
                                      const Rows& rows) {
    float area = 0.0f;
    for (int k = 0; k < count; ++k) area += Cross(p[k], p[(k + 1) % count]);
    if (std::fabs(area) < 1e-4f) return;
    const float sign = area > 0 ? 1.0f : -1.0f;

    // Each edge as d(x, y) = nx x + ny y + c: the signed distance in pixels, positive inside.
    struct Edge {
        float nx, ny, c;
        bool smooth;
        bool ownsTies;  // a hard edge: which side owns the pixel centres exactly on it
    };
    Edge edges[4];
    int used = 0, smoothCount = 0;
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int k = 0; k < count; ++k) {
        const Vector2 from = p[k], to = p[(k + 1) % count];
        minX = std::min(minX, from.x);
        maxX = std::max(maxX, from.x);
        minY = std::min(minY, from.y);
        maxY = std::max(maxY, from.y);
        const Vector2 d = to - from;
        const float len = d.magnitude();
        if (len < 1e-6f) continue;
        // Inward normal: the interior lies to the left of each edge for a positive area (y down).
        const float nx = -d.y / len * sign, ny = d.x / len * sign;
        Edge e{nx, ny, -(nx * from.x + ny * from.y), smooth[k], nx > 0.0f || (nx == 0.0f && ny > 0.0f)};
        smoothCount += e.smooth;
        edges[used++] = e;
    }
    if (used < 3) return;
    // Far-off points are clamped before they become pixel indices.
    auto px = [](float v) { return std::clamp(v, -1e7f, 1e7f); };
    const int x0 = std::max(clip.x0, static_cast<int>(std::floor(px(minX) - 1.0f)));
    const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(px(maxX) + 1.0f)));
    const int y0 = std::max({clip.y0, static_cast<int>(std::floor(px(minY) - 1.0f)), rows.y0});
    const int y1 = std::min({clip.y1, static_cast<int>(std::ceil(px(maxY) + 1.0f)), rows.y1});
    if (x0 >= x1 || y0 >= y1) return;

    // Colour position along the segment: 0 at m0, 1 at m1.
    const Vector2 axis = m1 - m0;
    const float axisLen2 = axis.sqrMagnitude();
    const float ax = axisLen2 > 1e-8f ? axis.x / axisLen2 : 0.0f, ay = axisLen2 > 1e-8f ? axis.y / axisLen2 : 0.0f;
    const float r0 = c0.r * 255.0f, g0 = c0.g * 255.0f, b0 = c0.b * 255.0f, a0 = c0.a;
    const float dr = (c1.r - c0.r) * 255.0f, dg = (c1.g - c0.g) * 255.0f, db = (c1.b - c0.b) * 255.0f, da = c1.a - c0.a;
    if (std::max(a0, a0 + da) <= 0.0f) return;
    // One colour along the piece (a trail in the ball's colour fading out), in range: the row
    // loop below with the colour worked out once and the blend two channels to a word.
    const bool flat = dr == 0.0f && dg == 0.0f && db == 0.0f && r0 >= 0.0f && r0 < 256.0f && g0 >= 0.0f && g0 < 256.0f &&
                      b0 >= 0.0f && b0 < 256.0f && a0 >= 0.0f && a0 <= 1.0f && a0 + da >= 0.0f && a0 + da <= 1.0f;
    const std::uint32_t flatRb = flat ? (static_cast<std::uint32_t>(r0) << 16) | static_cast<std::uint32_t>(b0) : 0u;
    const std::uint32_t flatAg = flat ? (255u << 16) | static_cast<std::uint32_t>(g0) : 0u;

    // The smooth edges, whose distances the inner loop steps along the row.
    float snx[4], sny[4], sc[4];
    int smoothUsed = 0;
    for (int k = 0; k < used; ++k) {
        if (!edges[k].smooth) continue;
        snx[smoothUsed] = edges[k].nx;
        sny[smoothUsed] = edges[k].ny;
        sc[smoothUsed] = edges[k].c;
        ++smoothUsed;
    }
    auto* base = static_cast<std::uint8_t*>(target_->pixels);
    const int pitch = target_->pitch;
    float invNx[4];
    for (int k = 0; k < used; ++k) invNx[k] = std::fabs(edges[k].nx) < 1e-7f ? 0.0f : 1.0f / edges[k].nx;
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        // The row's span: where every edge lets a pixel centre in (smooth edges from half a pixel
        // outside). Hard edges are met exactly here, so the loop below looks at smooth ones only.
        int lo = x0, hi = x1;
        bool empty = false;
        for (int k = 0; k < used && !empty; ++k) {
            const Edge& e = edges[k];
            const float reach = e.smooth ? 0.5f : 0.0f;
            const float rowC = e.ny * py + e.c + reach;  // d + reach = nx * (x + 0.5) + rowC
            if (invNx[k] == 0.0f) {
                if (rowC < 0.0f || (rowC == 0.0f && (e.smooth || !e.ownsTies))) empty = true;
                continue;
            }
            const float cut = std::clamp(-rowC * invNx[k] - 0.5f, -1e6f, 1e6f);  // the x whose centre sits on the boundary
            int fl = static_cast<int>(cut);
            if (static_cast<float>(fl) > cut) --fl;  // floor
            const bool onCut = static_cast<float>(fl) == cut;
            if (e.nx > 0.0f) {
                lo = std::max(lo, (onCut && !e.smooth && e.ownsTies) ? fl : fl + 1);
            } else {
                hi = std::min(hi, onCut ? ((!e.smooth && e.ownsTies) ? fl + 1 : fl) : fl + 1);
            }
        }
        if (empty || lo >= hi) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
        const int xs = lo, xe = hi;
        const float px0 = xs + 0.5f;
        float d[4];
        for (int k = 0; k < smoothUsed; ++k) d[k] = snx[k] * px0 + sny[k] * py + sc[k];
        float t = (px0 - m0.x) * ax + (py - m0.y) * ay;
        if (flat && smoothUsed == 2) {
            FlatPieceRow<2>(row, xs, xe, d, snx, t, ax, a0, da, flatRb, flatAg);
            continue;
        }
        if (flat && smoothUsed == 1) {
            FlatPieceRow<1>(row, xs, xe, d, snx, t, ax, a0, da, flatRb, flatAg);
            continue;
        }
        const float baseCover = 1.0f - static_cast<float>(smoothUsed);
        for (int x = xs; x < xe; ++x) {
            float cover = baseCover;
            for (int k = 0; k < smoothUsed; ++k) {
                cover += std::clamp(d[k] + 0.5f, 0.0f, 1.0f);
                d[k] += snx[k];
            }
            const float tc = std::clamp(t, 0.0f, 1.0f);
            t += ax;
            if (cover <= 0.0f) continue;
            const float alpha = std::min(cover, 1.0f) * (a0 + da * tc);
            const int a8 = static_cast<int>(alpha * 256.0f + 0.5f);
            if (a8 <= 0) continue;
            const int keep = 256 - a8;
            const std::uint32_t dst = row[x];
            const int R = static_cast<int>(r0 + dr * tc), G = static_cast<int>(g0 + dg * tc), B = static_cast<int>(b0 + db * tc);
            const int dR = static_cast<int>((dst >> 16) & 0xFF), dG = static_cast<int>((dst >> 8) & 0xFF),
                      dB = static_cast<int>(dst & 0xFF), dA = static_cast<int>(dst >> 24);
            const int oR = (R * a8 + dR * keep) >> 8, oG = (G * a8 + dG * keep) >> 8, oB = (B * a8 + dB * keep) >> 8;
            const int oA = std::min(255, (255 * a8 + dA * keep) >> 8);
            row[x] = (static_cast<std::uint32_t>(oA) << 24) | (static_cast<std::uint32_t>(oR) << 16) |
                     (static_cast<std::uint32_t>(oG) << 8) | static_cast<std::uint32_t>(oB);
        }
    }
}

}  // namespace engine
