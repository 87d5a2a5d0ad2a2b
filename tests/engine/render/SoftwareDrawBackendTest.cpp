// Strips (trails) and discs on the headless output, drawn straight into its surface, checked against the
// picture they must give: full colour inside, a soft one-pixel rim, no seams where segments meet,
// the clip and the drawing order honoured, and about the same coverage as the feathered mesh.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::HeadlessRenderFixture;
using rendertest::PixelIs;
using rendertest::Rgb;

class SoftwareStrip : public HeadlessRenderFixture {
protected:
    void SetUp() override {
        HeadlessRenderFixture::SetUp();
        UseSurface(true);
    }
    // Direct: strips go into the output's surface; otherwise they are meshes through SDL.
    void UseSurface(bool direct) {
        renderer.reset();
        renderer = std::make_unique<Renderer2D>(window->sdlRenderer(), direct ? window->surface() : nullptr);
        renderer->BeginFrame();
        renderer->Clear(Color::black());
    }
    double RedSum(const std::vector<uint8_t>& px) const {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) sum += At(px, x, y).r / 255.0;
        return sum;
    }
};

std::vector<StripPoint> Straight(float y, float width, int points) {
    std::vector<StripPoint> s;
    for (int i = 0; i < points; ++i) s.push_back({{20.0f + 160.0f * i / (points - 1), y}, width, Color::red()});
    return s;
}

TEST_F(SoftwareStrip, StraightStripIsSolidWithASoftRimAndNoSeams) {
    // Many points on a line, with a wobble so they are not merged into one segment.
    std::vector<StripPoint> s;
    for (int i = 0; i <= 40; ++i) s.push_back({{20.0f + 4.0f * i, 80.0f + ((i % 2) ? 0.6f : 0.0f)}, 10.0f, Color::red()});
    renderer->DrawStrip(s);
    auto px = Read();
    int lo = 255, hi = 0;
    for (int x = 30; x < 170; ++x) {
        lo = std::min(lo, At(px, x, 80).r);
        hi = std::max(hi, At(px, x, 80).r);
    }
    EXPECT_GE(lo, 250) << "a joint between segments shows a seam";
    EXPECT_LE(hi - lo, 4);
    EXPECT_TRUE(PixelIs(At(px, 100, 74), {0, 0, 0}, 4));  // beyond the side (5 px + rim)
    EXPECT_TRUE(PixelIs(At(px, 100, 87), {0, 0, 0}, 4));
    EXPECT_TRUE(PixelIs(At(px, 10, 80), {0, 0, 0}));       // before its start
    int partial = 0;
    for (int y = 70; y < 90; ++y) {
        const int r = At(px, 100, y).r;
        partial += r > 10 && r < 245;
    }
    EXPECT_GE(partial, 2) << "the sides are hard";
}

struct ShapeCase {
    const char* name;
    std::vector<StripPoint> points;
    double area;  // the exact coverage, or 0: about what the feathered mesh covers
};

class SoftwareStripShapes : public SoftwareStrip, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(SoftwareStripShapes, CoversTheStripsArea) {
    const auto& k = GetParam();
    renderer->DrawStrip(k.points);
    const double direct = RedSum(Read());
    if (k.area > 0) {
        EXPECT_NEAR(direct, k.area, k.area * 0.01 + 2);
        return;
    }
    UseSurface(false);
    renderer->DrawStrip(k.points);
    const double mesh = RedSum(Read());
    ASSERT_GT(mesh, 20.0);
    EXPECT_NEAR(direct, mesh, mesh * 0.06);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SoftwareStripShapes,
    ::testing::Values(ShapeCase{"Straight", Straight(80, 8, 12), 160.0 * 8},
                      ShapeCase{"Tapered", {{{20, 40}, 12, Color::red()}, {{180, 120}, 0, Color::red()}}, std::hypot(160.0, 80.0) * 6},
                      ShapeCase{"Fading", {{{20, 80}, 10, Color::red()}, {{180, 80}, 10, Color{1, 0, 0, 0}}}, 160.0 * 10 * 0.5},
                      ShapeCase{"Bend", {{{20, 40}, 8, Color::red()}, {{100, 120}, 8, Color::red()}, {{180, 40}, 8, Color::red()}}, 0},
                      ShapeCase{"SharpTurn", {{{40, 40}, 6, Color::red()}, {{160, 80}, 6, Color::red()}, {{40, 90}, 6, Color::red()}}, 0}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(SoftwareStrip, ColourAndAlphaRunAlongTheStrip) {
    renderer->FillRect({0, 0, 200, 160}, Color::blue());
    const StripPoint s[] = {{{20, 80}, 12, Color::red()}, {{180, 80}, 12, Color{0, 1, 0, 0.5f}}};
    renderer->DrawStrip(s);
    auto px = Read();
    const Rgb start = At(px, 22, 80), end = At(px, 178, 80), mid = At(px, 100, 80);
    EXPECT_GT(start.r, 240);
    EXPECT_LT(start.b, 20);
    EXPECT_LT(end.r, 10);
    EXPECT_NEAR(end.g, 128, 8);  // half green over blue
    EXPECT_NEAR(end.b, 128, 8);
    EXPECT_GT(mid.r, 90);  // red fading into green, the blue showing through more and more
    EXPECT_GT(mid.g, 50);
    EXPECT_GT(mid.b, 20);
}

TEST_F(SoftwareStrip, HonoursTheClipAndTheDrawingOrder) {
    renderer->FillRect({0, 70, 200, 20}, Color::blue());   // under the strip
    renderer->PushClipRect({0, 0, 100, 160});
    renderer->DrawStrip(Straight(80, 10, 5));
    renderer->PopClipRect();
    renderer->FillRect({60, 0, 10, 160}, Color::white());  // over it
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 40, 80), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 65, 80), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(px, 140, 80), {0, 0, 255})) << "drawn outside the clip";
    EXPECT_TRUE(PixelIs(At(px, 40, 72), {0, 0, 255}));
}

TEST_F(SoftwareStrip, HostileInputDrawsNothingAndDoesNotCrash) {
    const float inf = INFINITY, nan = NAN;
    const StripPoint bad[] = {{{20, 80}, 10, Color::red()}, {{nan, 80}, 10, Color::red()}, {{inf, -inf}, 10, Color::red()}};
    renderer->DrawStrip(bad);
    const StripPoint still[] = {{{50, 50}, 10, Color::red()}, {{50, 50}, 10, Color::red()}};
    renderer->DrawStrip(still);
    EXPECT_EQ(RedSum(Read()), 0.0);
    const StripPoint huge[] = {{{-1e9f, 80}, 10, Color::red()}, {{1e9f, 80.5f}, 1e7f, Color::red()}};
    renderer->DrawStrip(huge);  // off every edge: clipped to the output
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 100, 20), {255, 0, 0})) << "the huge strip fills the output";
}

// Discs (balls, pin layers, rings) blended straight into the surface give the picture SDL's copy
// of the cached disc picture gives, including under a clip and over what was drawn before.
TEST_F(SoftwareStrip, DiscsMatchTheCopiedPictures) {
    auto draw = [&] {
        renderer->FillRect({0, 0, 100, 160}, Color::FromBytes(40, 60, 200));
        renderer->FillCircle({30.3f, 40.6f}, 6.0f, Color::red());
        renderer->FillCircle({120, 80}, 30.0f, Color{0.2f, 1.0f, 0.4f, 0.6f});
        renderer->FillRing({60, 120}, 10.0f, 16.0f, Color::white());
        renderer->PushClipRect({150, 0, 50, 160});
        renderer->FillCircle({150, 20}, 12.0f, Color::red());  // half clipped away
        renderer->PopClipRect();
        renderer->FillCircle({-4, 150}, 9.0f, Color::white());  // off the edge
        return Read();
    };
    const auto direct = draw();
    UseSurface(false);
    const auto copied = draw();
    int worst = 0, differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb a = At(direct, x, y), b = At(copied, x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differing += d > 2;
        }
    }
    EXPECT_LE(worst, 4);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(PixelIs(At(direct, 120, 80), {31, 153, 61}, 3));
    EXPECT_TRUE(PixelIs(At(direct, 145, 20), {0, 0, 0}));  // left of the clip
}

// Rectangles on whole pixels (backdrops, panels, fades) are filled straight into the surface and
// give the picture SDL's triangles give: opaque, translucent over other colours, mirrored, under
// a clip and in drawing order with what SDL draws.
TEST_F(SoftwareStrip, PixelRectanglesMatchSdlsTriangles) {
    auto draw = [&] {
        renderer->FillRect({0, 0, 200, 160}, Color::FromBytes(27, 36, 51));  // a backdrop
        renderer->FillCircle({50, 50}, 20.0f, Color::red());
        renderer->FillRect({20, 30, 120, 60}, Color{0.2f, 1.0f, 0.4f, 0.5f});  // translucent over both
        renderer->FillRect({0, 0, 200, 160}, Color::FromBytes(0, 0, 0, 1));     // a fade all but gone
        renderer->PushTransform(Affine2D::TRS({180, 150}, 0.0f, {-1.0f, -1.0f}));
        renderer->FillRect({0, 0, 30, 20}, Color::white());  // mirrored: (150..180) x (130..150)
        renderer->PopTransform();
        renderer->PushClipRect({100, 0, 100, 40});
        renderer->FillRect({90, 10, 40, 40}, Color::FromBytes(255, 200, 0, 200));  // half clipped away
        renderer->PopClipRect();
        renderer->DrawLine({0, 100}, {200, 100}, 3.0f, Color::blue());  // SDL's triangles, then more rects
        renderer->FillRect({60, 95, 10, 10}, Color::white());
        return Read();
    };
    const auto direct = draw();
    UseSurface(false);
    const auto meshes = draw();
    int worst = 0, differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb a = At(direct, x, y), b = At(meshes, x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differing += d > 2;
        }
    }
    EXPECT_LE(worst, 4);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(PixelIs(At(direct, 165, 140), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(direct, 95, 20), {27, 36, 51}, 2)) << "left of the clip";
    EXPECT_TRUE(PixelIs(At(direct, 65, 100), {255, 255, 255})) << "over the line drawn before it";
}

// Large convex shapes (panels, cards) get the software backend's own coverage fill: the picture
// of SDL's feathered triangles, opaque or translucent, rotated, under a clip, in drawing order.
TEST_F(SoftwareStrip, LargeConvexShapesMatchSdlsTriangles) {
    auto draw = [&] {
        renderer->FillRect({0, 0, 200, 160}, Color::FromBytes(27, 36, 51));
        renderer->DrawLine({0, 20}, {200, 140}, 4.0f, Color::red());  // under the shapes
        renderer->FillRoundedRect({10.3f, 12.6f, 120.0f, 90.0f}, 14.0f, Color::FromBytes(33, 44, 62));
        renderer->FillCircle({150, 100}, 70.0f, Color{0.2f, 1.0f, 0.4f, 0.5f});  // beyond the fast disc size
        renderer->PushTransform(Affine2D::TRS({100, 120}, 0.5f, {1.0f, 1.0f}));
        renderer->FillRect({-50, -25, 100, 50}, Color::FromBytes(255, 200, 0, 200));  // rotated: not on whole pixels
        renderer->PopTransform();
        renderer->PushClipRect({120, 0, 80, 70});
        renderer->FillRoundedRect({100, 5, 90, 80}, 10.0f, Color::white());  // partly clipped away
        renderer->PopClipRect();
        return Read();
    };
    const auto direct = draw();
    UseSurface(false);
    const auto meshes = draw();
    int worst = 0, rim = 0;
    double sumDirect = 0, sumMeshes = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb a = At(direct, x, y), b = At(meshes, x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            rim += d > 3;
            sumDirect += a.r + a.g + a.b;
            sumMeshes += b.r + b.g + b.b;
        }
    }
    // Inside the shapes the two agree to rounding; only rim pixels differ (SDL interpolates across
    // thin rim triangles, the direct fill takes each pixel's distance to the edges), by a fraction
    // of the colour, and the shapes cover the same amount in all.
    EXPECT_LE(worst, 64);
    EXPECT_LE(rim, 1000) << "of about 3,000 rim pixels";
    EXPECT_NEAR(sumDirect / sumMeshes, 1.0, 0.006);
    EXPECT_TRUE(PixelIs(At(direct, 60, 60), At(meshes, 60, 60), 3));
    EXPECT_TRUE(PixelIs(At(direct, 150, 100), At(meshes, 150, 100), 3));
    EXPECT_TRUE(PixelIs(At(direct, 110, 30), At(meshes, 110, 30), 3)) << "left of the clip";
    EXPECT_TRUE(PixelIs(At(direct, 160, 40), {255, 255, 255})) << "inside the clip";
}

// Untextured triangles are rasterised by the backend the way SDL's software renderer does it:
// the bytes of the surface, alpha included, are SDL's own, for flat and shaded triangles of both
// windings, translucent over each other, thin slivers, shapes off the edges, a clip, rectangles
// SDL turns into fills, vertices too far out for the backend, and SDL's textured copies between.
TEST_F(SoftwareStrip, UntexturedTrianglesMatchSdlsToTheByte) {
    auto draw = [&](bool direct) {
        UseSurface(direct);
        std::mt19937 rng(7u);
        std::uniform_real_distribution<float> x(-30.0f, 230.0f), y(-30.0f, 190.0f), unit(0.0f, 1.0f);
        auto colour = [&] {
            const float a = unit(rng);
            return Color{unit(rng), unit(rng), unit(rng), a < 0.1f ? 0.0f : a > 0.8f ? 1.0f : a};
        };
        auto vertex = [&](Vector2 p, const Color& c) { return Vertex2D{p, c, {0, 0}}; };
        // Only what reaches the backend as batched triangles (the rest is drawn directly only
        // when the surface is known, and is checked against SDL's picture above).
        renderer->Clear(Color::FromBytes(27, 36, 51, 200));
        std::vector<std::uint8_t> rgba(8 * 8 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const Texture* picture = renderer->CreateTexture("triangles-test", 8, 8, rgba.data());
        for (int round = 0; round < 2; ++round) {
            std::vector<Vertex2D> tris;
            for (int i = 0; i < 150; ++i) {
                const Vector2 p{x(rng), y(rng)};
                const float r = unit(rng) < 0.7f ? 3.0f : 40.0f;
                const bool flat = unit(rng) < 0.5f;
                const Color c = colour();
                for (int k = 0; k < 3; ++k) tris.push_back(vertex(p + Vector2{(unit(rng) - 0.5f) * r, (unit(rng) - 0.5f) * r}, flat ? c : colour()));
            }
            tris.push_back(vertex({10.2f, 10.0f}, Color::red()));  // a sliver
            tris.push_back(vertex({190.7f, 12.9f}, Color::white()));
            tris.push_back(vertex({11.0f, 11.4f}, Color::blue()));
            renderer->DrawTriangles(tris);
            // Two triangles making a rectangle of one colour (SDL fills it), then two that do not.
            const Color c{0.9f, 0.5f, 0.1f, 0.6f};
            const std::vector<Vertex2D> quad{vertex({40, 40}, c), vertex({90, 40}, c), vertex({90, 70}, c),
                                             vertex({40, 40}, c), vertex({90, 70}, c), vertex({40, 70}, c)};
            renderer->DrawTriangles(quad);
            const std::vector<Vertex2D> kite{vertex({120, 40}, c), vertex({170, 45}, c), vertex({170, 70}, Color::green())};
            renderer->DrawTriangles(kite);
            const std::vector<Vertex2D> far{vertex({-9000, 50}, c), vertex({100, 60}, c), vertex({100, 80}, colour())};
            renderer->DrawTriangles(far);
            renderer->DrawTexture(picture, {60, 60, 30, 30}, colour());  // SDL's copy between
            const Vector2 hexagon[6] = {{60, 80}, {75, 85}, {78, 100}, {62, 110}, {48, 102}, {47, 88}};
            renderer->FillConvexPolygon(hexagon, colour());  // feathered polygons, small
            renderer->FillRoundedRect({20, 100, 40, 30}, 6.0f, colour());
            renderer->DrawLine({0, 150}, {200, 20.0f + round * 30}, 2.5f, colour());
            renderer->PushClipRect({30, 25, 120, 100});
            renderer->PushTransform(Affine2D::TRS({100, 80}, 0.3f + round, {1.0f, 1.0f}));
            renderer->FillRect({-30, -10, 60, 20}, colour());
            renderer->PopTransform();
            renderer->DrawTriangles(tris);
            renderer->PopClipRect();
        }
        renderer->Flush();
        SDL_RenderFlush(window->sdlRenderer());
        SDL_Surface* s = window->surface();
        std::vector<std::uint32_t> px;
        for (int row = 0; row < s->h; ++row) {
            const auto* p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch);
            px.insert(px.end(), p, p + s->w);
        }
        return px;
    };
    const auto sdl = draw(false);
    const auto own = draw(true);
    ASSERT_EQ(own.size(), sdl.size());
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < sdl.size(); ++i) {
        differing += own[i] != sdl[i];
        lit += (sdl[i] & 0xFFFFFFu) != 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, static_cast<int>(sdl.size()) / 2) << "the scene draws little";
}

// With several threads the direct drawing is held and rasterised in bands of rows at once; the
// picture must be the one a single thread draws, to the bit: translucent shapes over each
// other (where order matters), strips across band edges, batched triangles (flat and shaded) in between,
// SDL's copies over and beside what is held, clips.
TEST_F(SoftwareStrip, ThreadsDrawTheSamePictureAsOne) {
    auto draw = [&](int threads) {
        UseSurface(true);
        renderer->SetDrawThreads(threads);
        EXPECT_EQ(renderer->drawThreads(), threads);
        std::mt19937 rng(20261226u);
        std::uniform_real_distribution<float> x(-10.0f, 210.0f), y(-10.0f, 170.0f), unit(0.0f, 1.0f);
        auto colour = [&] { return Color{unit(rng), unit(rng), unit(rng), 0.2f + 0.8f * unit(rng)}; };
        std::vector<std::uint8_t> rgba(8 * 8 * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 53 + 7);
        const Texture* picture = renderer->CreateTexture("threads-test", 8, 8, rgba.data());
        renderer->FillRect({0, 0, 200, 160}, Color::FromBytes(27, 36, 51));
        renderer->FillRoundedRect({10.3f, 12.6f, 150.0f, 120.0f}, 14.0f, Color{0.3f, 0.4f, 0.5f, 0.7f});
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 120; ++i) renderer->FillCircle({x(rng), y(rng)}, 2.0f + 14.0f * unit(rng), colour());
            for (int i = 0; i < 25; ++i) {
                std::vector<StripPoint> s;
                Vector2 p{x(rng), y(rng)};
                for (int k = 0; k < 8; ++k) {
                    s.push_back({p, 2.0f + 10.0f * unit(rng), colour()});
                    p = p + Vector2{unit(rng) * 30.0f - 15.0f, unit(rng) * 40.0f - 20.0f};
                }
                renderer->DrawStrip(s);
            }
            renderer->FillRect({0, 0, 200, 160}, Color::FromBytes(0, 0, 0, 1));  // a fade all but gone
            renderer->FillRect({20, 30, 120, 90}, colour());
            renderer->FillCircle({100, 80}, 70.0f + round, colour());  // a large convex shape
            renderer->DrawLine({0, 20.0f + round * 40}, {200, 140}, 3.0f, colour());  // batched triangles
            std::vector<Vertex2D> tris;
            for (int i = 0; i < 90; ++i) {
                const Vector2 p{x(rng), y(rng)};
                for (int k = 0; k < 3; ++k) tris.push_back({p + Vector2{unit(rng) * 40.0f - 20.0f, unit(rng) * 60.0f - 30.0f}, colour(), {}});
            }
            renderer->DrawTriangles(tris);
            // SDL's copies, over what is held and beside it: only what lies under a copy must be
            // drawn before it.
            renderer->DrawTexture(picture, {x(rng), y(rng), 24, 16}, colour());
            renderer->FillCircle({20, 20}, 6.0f, colour());
            renderer->DrawTexture(picture, {150, 120, 30, 30});
            renderer->DrawTexture(picture, {22, 18, 8, 8}, colour());
            renderer->PushClipRect({30, 25, 120, 100});
            for (int i = 0; i < 60; ++i) renderer->FillRing({x(rng), y(rng)}, 4.0f, 9.0f, colour());
            renderer->PopClipRect();
        }
        return Read();
    };
    const auto one = draw(1);
    int lit = 0;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) lit += At(one, px, py).r + At(one, px, py).g + At(one, px, py).b > 0;
    EXPECT_GT(lit, width * height / 2) << "the scene draws little";
    for (int threads : {2, 3, 4}) {
        const auto many = draw(threads);
        ASSERT_EQ(many.size(), one.size());
        int differing = 0;
        for (std::size_t i = 0; i < one.size(); ++i) differing += one[i] != many[i];
        EXPECT_EQ(differing, 0) << threads << " threads";
    }
}

}  // namespace
}  // namespace engine
