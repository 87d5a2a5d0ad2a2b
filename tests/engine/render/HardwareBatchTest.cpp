// The hardware drawing path: discs from the shared disc atlas and strips with sides from the
// coverage texture, batched into few draw calls. It runs on an accelerated renderer in SDL's
// "offscreen" video driver (OpenGL through EGL, Mesa's software rasteriser on a machine without a
// GPU), so it needs no display; where no such renderer can be made the tests are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/StripPoint.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/storage/Resources.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::PixelAt;
using rendertest::PixelIs;
using rendertest::Rgb;

// Chooses the offscreen video driver for the fixture's lifetime (and puts back what was set).
class OffscreenDriver {
public:
    OffscreenDriver() {
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) saved_ = v;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~OffscreenDriver() {
        if (saved_) setenv("SDL_VIDEODRIVER", saved_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

private:
    std::optional<std::string> saved_;
};

class HardwareRenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override {
        Debug::SetEchoToStderr(false);
        Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        driver_ = std::make_unique<OffscreenDriver>();
        window_ = OpenWindow(false, kWidth, kHeight);
        if (!window_->ok() || window_->software())
            GTEST_SKIP() << "no accelerated renderer without a display here (offscreen driver, EGL)";
        renderer_ = std::make_unique<Renderer2D>(window_->sdlRenderer());
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
        driver_.reset();
        Debug::SetEchoToStderr(true);
    }

    static std::unique_ptr<Window> OpenWindow(bool headless, int w, int h) {
        WindowOptions o;
        o.headless = headless;
        o.width = w;
        o.height = h;
        o.vsync = false;
        o.resizable = false;
        return std::make_unique<Window>(o);
    }

    // One frame on a renderer: black, the drawing, then the pixels (top-left origin).
    static std::vector<uint8_t> Frame(Renderer2D& r, const std::function<void(Renderer2D&)>& draw) {
        r.BeginFrame();
        r.Clear(Color::black());
        draw(r);
        r.Flush();
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(r.ReadPixels(rgb, w, h));
        return rgb;
    }
    std::vector<uint8_t> Hardware(const std::function<void(Renderer2D&)>& draw) { return Frame(*renderer_, draw); }
    // The same drawing on the software renderer of a headless output of the same size.
    std::vector<uint8_t> Software(const std::function<void(Renderer2D&)>& draw, int w = kWidth, int h = kHeight) {
        auto out = OpenWindow(true, w, h);
        EXPECT_TRUE(out->ok() && out->software());
        Renderer2D soft(out->sdlRenderer());
        return Frame(soft, draw);
    }

    std::unique_ptr<OffscreenDriver> driver_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer2D> renderer_;
};

int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Discs placed on whole pixels come out as the software renderer draws them (its copies of the
// same pictures), whether full discs or rings, opaque or see-through, of any cached size.
TEST_F(HardwareRenderFixture, AtlasDiscsMatchTheSoftwareRenderer) {
    auto draw = [](Renderer2D& r) {
        // Centres where centre - picture size / 2 is whole: the picture lands on pixel edges.
        r.FillCircle({30.0f, 30.0f}, 3.0f, Color::FromBytes(255, 80, 80));               // picture 14 px
        r.FillCircle({80.0f, 40.0f}, 20.0f, Color::FromBytes(80, 255, 80));              // 42 px
        r.FillCircle({150.5f, 60.5f}, 7.25f, Color{0.3f, 0.5f, 1.0f, 0.6f});            // 17 px, see-through
        r.FillRing({230.0f, 70.0f}, 30.0f, 40.0f, Color::FromBytes(255, 220, 60));      // ring, 82 px
        r.FillCircle({100.0f, 170.0f}, 64.0f, Color::FromBytes(200, 120, 255));         // largest cached, 130 px
        r.FillCircle({105.0f, 175.0f}, 10.0f, Color{1.0f, 1.0f, 1.0f, 0.5f});           // over it, blended
    };
    std::vector<uint8_t> hw = Hardware(draw), sw = Software(draw);
    EXPECT_LE(MaxDifference(hw, sw), 3);
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 80, 40), {80, 255, 80}));
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 230, 70), {0, 0, 0})) << "the ring's hole";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 265, 70), {255, 220, 60}));
}

// Textured (atlas) and flat triangles go to separate draw calls; what is drawn later must still
// cover what was drawn before, however the calls are grouped.
TEST_F(HardwareRenderFixture, DrawingOrderHoldsAcrossDiscsAndFlatShapes) {
    std::vector<uint8_t> hw = Hardware([](Renderer2D& r) {
        for (int i = 0; i < 6; ++i) {
            const float x = 30.0f + i * 50.0f;
            r.FillCircle({x, 60.0f}, 20.0f, Color::FromBytes(255, 0, 0));          // disc
            r.FillRect({x - 25.0f, 60.0f, 50.0f, 30.0f}, Color::FromBytes(0, 255, 0));  // covers its lower half
            r.FillCircle({x, 60.0f}, 6.0f, Color::FromBytes(0, 0, 255));            // over both
        }
    });
    for (int i = 0; i < 6; ++i) {
        const int x = 30 + i * 50;
        EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, x, 48), {255, 0, 0})) << "disc above the rect, #" << i;
        EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, x + 12, 70), {0, 255, 0})) << "rect over the disc, #" << i;
        EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, x, 62), {0, 0, 255})) << "small disc over the rect, #" << i;
    }
}

// Large opaque rectangles and convex shapes are drawn with blending off, outside the batch: what
// was drawn before stays under them, what comes after (batched or not, see-through or not) lies
// over them and blends as before, the clip holds, and a shape's rim is still smooth.
TEST_F(HardwareRenderFixture, LargeOpaqueFillsKeepOrderClipAndBlending) {
    const Rgb grey{90, 90, 90}, teal{0, 160, 150}, gold{250, 200, 40};
    std::vector<uint8_t> hw = Hardware([&](Renderer2D& r) {
        r.FillCircle({60.0f, 60.0f}, 10.0f, Color::FromBytes(255, 0, 0));          // under the backdrop
        r.FillRect({0.0f, 0.0f, 320.0f, 240.0f}, Color::FromBytes(grey.r, grey.g, grey.b));  // backdrop, whole pixels
        r.FillRect({150.0f, 100.0f, 20.0f, 20.0f}, Color{1.0f, 1.0f, 1.0f, 0.5f});  // see-through, over it
        r.FillRoundedRect({20.5f, 130.0f, 120.0f, 90.0f}, 16.0f, Color::FromBytes(teal.r, teal.g, teal.b));  // panel
        r.FillCircle({80.0f, 175.0f}, 8.0f, Color::FromBytes(gold.r, gold.g, gold.b));  // a disc on the panel
        r.FillRect({40.0f, 150.0f, 30.0f, 30.0f}, Color{0.0f, 0.0f, 0.0f, 0.5f});  // darkens the panel
        r.PushClipRect({200.0f, 20.0f, 100.0f, 100.0f});
        r.FillRect({180.0f, 0.0f, 140.0f, 140.0f}, Color::FromBytes(gold.r, gold.g, gold.b));  // clipped
        r.PopClipRect();
    });
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 60, 60), grey)) << "the disc drawn before the backdrop is under it";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 160, 110), {173, 173, 173})) << "blended over the backdrop, not written";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 30, 200), teal)) << "the panel";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 80, 175), gold)) << "a disc drawn after the panel is over it";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 50, 170), {0, 80, 75})) << "half black over the panel";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 250, 70), gold)) << "inside the clip";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 190, 70), grey)) << "left of the clip";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 250, 130), grey)) << "below the clip";
    // The panel's straight left edge runs through the centres of the pixels of column 20.
    const Rgb edge = PixelAt(hw, kWidth, 20, 175);
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 19, 175), grey)) << "outside the rim";
    EXPECT_TRUE(PixelIs(PixelAt(hw, kWidth, 21, 175), teal)) << "inside the rim";
    EXPECT_NEAR(edge.g, (grey.g + teal.g) / 2, 6) << "a smooth edge, half covered";
    EXPECT_NEAR(edge.b, (grey.b + teal.b) / 2, 6);
}

// More disc sizes in one frame than the atlas holds: it is emptied and filled again mid-frame,
// and every disc, drawn before or after that, keeps its own picture.
TEST_F(HardwareRenderFixture, AtlasRefillWithinAFrameKeepsEveryDisc) {
    constexpr int kCols = 10, kCell = 132, kSide = kCols * kCell;
    window_.reset();
    renderer_.reset();
    window_ = OpenWindow(false, kSide, kSide);
    ASSERT_TRUE(window_->ok());
    renderer_ = std::make_unique<Renderer2D>(window_->sdlRenderer());
    // Radii 40 .. 64 px in quarter pixels: 97 pictures of 82 .. 130 px, more than 1024 x 1024.
    struct Disc {
        Vector2 center;
        float radius;
        Rgb color;
    };
    std::vector<Disc> discs;
    for (int q = 160; q <= 256; ++q) {
        const int i = q - 160;
        discs.push_back({{(i % kCols + 0.5f) * kCell, (i / kCols + 0.5f) * kCell}, q * 0.25f,
                         {40 + (i * 37) % 200, 40 + (i * 71) % 200, 40 + (i * 13) % 200}});
    }
    std::vector<uint8_t> hw = Frame(*renderer_, [&](Renderer2D& r) {
        for (const Disc& d : discs) r.FillCircle(d.center, d.radius, Color::FromBytes(d.color.r, d.color.g, d.color.b));
    });
    for (const Disc& d : discs) {
        const int cx = static_cast<int>(d.center.x), cy = static_cast<int>(d.center.y);
        const int in = static_cast<int>(d.radius - 2.0f), out = static_cast<int>(d.radius + 2.0f);
        SCOPED_TRACE("disc of radius " + std::to_string(d.radius));
        EXPECT_TRUE(PixelIs(PixelAt(hw, kSide, cx, cy), d.color));
        EXPECT_TRUE(PixelIs(PixelAt(hw, kSide, cx + in, cy), d.color)) << "inside its edge";
        EXPECT_TRUE(PixelIs(PixelAt(hw, kSide, cx, cy - in), d.color)) << "inside its edge";
        EXPECT_TRUE(PixelIs(PixelAt(hw, kSide, cx + out, cy), {0, 0, 0})) << "outside its edge";
        EXPECT_TRUE(PixelIs(PixelAt(hw, kSide, cx, cy - out), {0, 0, 0})) << "outside its edge";
    }
}

// A strip's sides are antialiased by pixel coverage: with its edges on pixel centres the edge rows
// are half covered, the rows inside fully, the rows beyond not at all, and a row the side crosses a
// quarter of the way in is a quarter covered; a strip thinner than a pixel
// is faded; one too wide for the coverage texture is drawn as a mesh, just as smooth.
TEST_F(HardwareRenderFixture, StripSidesAreCoveredByPixelArea) {
    const Color white = Color::white();
    std::vector<uint8_t> hw = Hardware([&](Renderer2D& r) {
        StripPoint band[3] = {{{20, 50.5f}, 10.0f, white}, {{60, 50.5f}, 10.0f, white}, {{100, 50.5f}, 10.0f, white}};
        r.DrawStrip(band);
        StripPoint quarter[2] = {{{20, 150.5f}, 11.5f, white}, {{100, 150.5f}, 11.5f, white}};  // sides at 144.75, 156.25
        r.DrawStrip(quarter);
        StripPoint thin[2] = {{{20, 100.5f}, 0.5f, white}, {{100, 100.5f}, 0.5f, white}};
        r.DrawStrip(thin);
        StripPoint wide[2] = {{{140, 120.5f}, 80.0f, white}, {{300, 120.5f}, 80.0f, white}};
        r.DrawStrip(wide);
    });
    auto level = [&](int x, int y) { return PixelAt(hw, kWidth, x, y).g; };
    EXPECT_NEAR(level(60, 50), 255, 2) << "centre";
    EXPECT_NEAR(level(60, 46), 255, 2) << "inside the edge";
    EXPECT_NEAR(level(60, 45), 128, 10) << "the edge row, half covered";
    EXPECT_NEAR(level(60, 55), 128, 10) << "the other edge row";
    EXPECT_NEAR(level(60, 44), 0, 3) << "beyond the edge";
    EXPECT_NEAR(level(60, 56), 0, 3);
    EXPECT_NEAR(level(60, 144), 64, 10) << "a quarter of the row covered, beyond its centre";
    EXPECT_NEAR(level(60, 156), 64, 10);
    EXPECT_NEAR(level(60, 145), 255, 2);
    EXPECT_GT(level(60, 100), 40) << "a half-pixel strip still shows";
    EXPECT_LT(level(60, 100), 200) << "but faded";
    EXPECT_NEAR(level(220, 120), 255, 2) << "wide strip (mesh) centre";
    EXPECT_NEAR(level(220, 80), 128, 40) << "wide strip edge row";
    EXPECT_NEAR(level(220, 78), 0, 3);
}

// The whole demo scene through the render system on the hardware path looks like the software
// frame: the same objects in the same places and colours (edges differ by the renderers' rims).
TEST_F(HardwareRenderFixture, DemoSceneLooksLikeTheSoftwareFrame) {
    renderer_.reset();
    window_.reset();
    auto capture = [](bool headless) {
        Screenshot::Reset();
        ScreenCapture::Reset();
        Engine engine;
        SceneManager::CreateScene("Demo");
        WindowOptions o;
        o.headless = headless;
        o.vsync = false;
        o.resizable = false;
        RenderSystem* sys = RenderSystem::Install(engine, o);
        EXPECT_NE(sys, nullptr);
        if (sys) {
            EXPECT_EQ(sys->window().software(), headless);
        }
        Random::InitState(7);
        RenderDemo::Build();
        engine.RunFrames(40);
        Texture2D frame;
        ScreenCapture::RequestNextFrame([&](const Texture2D& f) { frame = f; });
        engine.RunFrames(1);
        ScreenCapture::Reset();
        return frame;
    };
    Texture2D hw = capture(false), sw = capture(true);
    ASSERT_EQ(hw.width(), 540);
    ASSERT_EQ(sw.width(), 540);
    ASSERT_EQ(hw.data().size(), sw.data().size());
    // Mean colours of 8 x 8 blocks: edge pixels differ (sub-pixel text and rims on one, whole
    // pixels on the other), a missing, moved or miscoloured object changes whole blocks.
    constexpr int kBlock = 8;
    const int bw = hw.width() / kBlock, bh = hw.height() / kBlock;
    int differing = 0;
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            float worst = 0.0f;
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
                    for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                        const size_t i = (static_cast<size_t>(y) * hw.width() + x) * 3 + c;
                        sum += static_cast<float>(hw.data()[i]) - static_cast<float>(sw.data()[i]);
                    }
                }
                worst = std::max(worst, std::fabs(sum) / (kBlock * kBlock));
            }
            differing += worst > 24.0f;
        }
    }
    EXPECT_LE(differing, 20) << "of " << bw * bh << " blocks";
}

}  // namespace
}  // namespace engine
