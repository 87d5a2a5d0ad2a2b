/*
 * Draws small canvases into a headless window and compares single output pixels with expected
 * colours. Each test adds objects to the canvas made in SetUp, then calls Draw for a packed RGB
 * buffer that At indexes and Is compares with a tolerance. Canvas positions run upward from the
 * centre while pixels run downward from the top-left, so expected places have to be converted. The
 * renderer is built on the window's SDL renderer, which fixes the order in which the two are made
 * and released.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Window.h"
#include "engine/storage/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using testing::UiFixture;

struct Rgb {
    int r, g, b;
};

// Draws canvases headless into a 200 x 160 output and reads the pixels back.
class UiDrawTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Resources::SetRoot(PEGFALL_SOURCE_ASSETS);
        WindowOptions o;
        o.headless = true;
        o.width = 200;
        o.height = 160;
        window_ = std::make_unique<Window>(o);
        ASSERT_TRUE(window_->ok());
        renderer_ = std::make_unique<Renderer2D>(window_->sdlRenderer());
        // Without antialiasing, edges are not blended, so probes close to a border read a plain
        // colour.
        renderer_->SetAntialiasing(false);
        Frame();  // the UI system takes the screen size from the renderer
        ASSERT_EQ(Screen::width(), 200);
        canvas_ = MakeCanvas("Canvas");
    }
    void TearDown() override {
        // The renderer goes before the window whose SDL renderer it draws with, and both go before
        // the base class drops the engine.
        renderer_.reset();
        window_.reset();
        UiFixture::TearDown();
    }
    std::vector<uint8_t> Draw() {
        // Tests change objects without running a frame, so the layout is brought up to date here
        // before drawing.
        Canvas::ForceUpdateCanvases();
        renderer_->BeginFrame();
        renderer_->Clear(Color::black());
        UiSystem::DrawCanvases(*renderer_);
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        // EXPECT rather than ASSERT, because ASSERT macros return void and this method returns the
        // buffer.
        EXPECT_TRUE(renderer_->ReadPixels(rgb, w, h));
        return rgb;
    }
    // Output pixel (top-left origin).
    static Rgb At(const std::vector<uint8_t>& rgb, int x, int y) {
        // Three bytes a pixel, 200 pixels a row: pixel (70, 80) starts at (80 * 200 + 70) * 3 =
        // 48210. The coordinates are not range-checked.
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * 200 + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // The tolerance of 3 per channel absorbs rounding, such as half of 255 coming out as 127 or
    // 128.
    static ::testing::AssertionResult Is(Rgb got, Rgb want) {
        if (std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 && std::abs(got.b - want.b) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << got.r << "," << got.g << "," << got.b << ") expected ("
                                             << want.r << "," << want.g << "," << want.b << ")";
    }
    // Using one point as both anchors and pivot, with a zero offset, puts the image flush into
    // that corner: {0, 1} with size 50 x 40 covers pixels x 0 to 50 and y 0 to 40.
    Image* Corner(const std::string& name, Vector2 anchor, Vector2 size, Color c) {
        Image* img = MakeImage(name, canvas_->transform(), {0, 0}, size);
        img->rectTransform()->SetAnchors(anchor, anchor);
        img->rectTransform()->SetPivot(anchor);
        img->color = c;
        return img;
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer2D> renderer_;
    Canvas* canvas_ = nullptr;
};

TEST_F(UiDrawTest, ImagesLandWhereTheirRectanglesAreWithYUp) {
    Corner("TopLeft", {0, 1}, {50, 40}, Color::red());
    // Covers x 140 to 200 and y 130 to 160, so the probe at x = 190 is inside and the one at x =
    // 130 is outside.
    Image* faded = Corner("BottomRight", {1, 0}, {60, 30}, Color::green());
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const auto px = Draw();
    EXPECT_TRUE(Is(At(px, 10, 10), {255, 0, 0})) << "top-left of the output";
    EXPECT_TRUE(Is(At(px, 60, 10), {0, 0, 0}));
    EXPECT_TRUE(Is(At(px, 10, 45), {0, 0, 0}));
    EXPECT_TRUE(Is(At(px, 190, 150), {0, 128, 0})) << "half the group's alpha over black";
    EXPECT_TRUE(Is(At(px, 130, 150), {0, 0, 0}));
}

TEST_F(UiDrawTest, LaterSiblingsDrawOnTopAndHigherCanvasesOverLower) {
    Image* back = MakeImage("Back", canvas_->transform(), {0, 0}, {100, 100});
    back->color = Color::red();
    Image* front = MakeImage("Front", canvas_->transform(), {0, 0}, {40, 40});
    front->color = Color::blue();
    Canvas* over = MakeCanvas("Over", 1);
    // Spans x 120 to 140, clear of Front (80 to 120) but over Back (50 to 150), so pixel 130 shows
    // which canvas is on top.
    Image* top = MakeImage("Top", over->transform(), {30, 0}, {20, 20});
    top->color = Color::white();
    auto px = Draw();
    EXPECT_TRUE(Is(At(px, 100, 80), {0, 0, 255}));
    EXPECT_TRUE(Is(At(px, 70, 80), {255, 0, 0}));
    EXPECT_TRUE(Is(At(px, 130, 80), {255, 255, 255}));
    over->sortingOrder = -1;
    px = Draw();
    EXPECT_TRUE(Is(At(px, 130, 80), {255, 0, 0})) << "the other canvas now lies below";
}

TEST_F(UiDrawTest, MaskClipsAndFillCuts) {
    RectTransform* view = RectTransform::Create("View", canvas_->transform(), {40, 40});
    view->gameObject()->AddComponent<RectMask2D>();
    // Reaches from x = 20 to 180 while the mask shows only 80 to 120, so pixel 60 is black through
    // clipping alone.
    Image* wide = MakeImage("Wide", view->transform(), {0, 0}, {160, 10});
    wide->color = Color::blue();
    Image* bar = Corner("Bar", {0, 0}, {100, 20}, Color::white());
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    // Half of the 100 wide bar is filled from the left edge: pixel 20 is lit and pixel 70, still
    // inside the rectangle, stays black.
    bar->fillAmount = 0.5f;
    const auto px = Draw();
    EXPECT_TRUE(Is(At(px, 100, 80), {0, 0, 255}));
    EXPECT_TRUE(Is(At(px, 60, 80), {0, 0, 0})) << "outside the mask";
    EXPECT_TRUE(Is(At(px, 20, 150), {255, 255, 255}));
    EXPECT_TRUE(Is(At(px, 70, 150), {0, 0, 0})) << "past the fill";
}

TEST_F(UiDrawTest, TextIsDrawnInsideItsRectangle) {
    RectTransform* rt = RectTransform::Create("Label", canvas_->transform(), {180, 60});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = "<b>Hello</b> UI";
    t->fontSize = 30;
    t->color = Color::white();
    t->alignment = TextAnchor::MiddleCenter;
    const auto px = Draw();
    int lit = 0, outside = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The text is white on black, so the red channel alone tells lit pixels from unlit
            // ones.
            const bool bright = At(px, x, y).r > 128;
            // A 180 x 60 label centred in 200 x 160 leaves a margin of 10 at the sides and 50
            // above and below.
            const bool inRect = x >= 10 && x < 190 && y >= 50 && y < 110;
            lit += bright && inRect;
            outside += bright && !inRect;
        }
    }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(outside, 0);
    // Best fit shrinks a long text into its rectangle.
    t->text = "a much longer label that cannot fit at thirty";
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = 30;
    t->resizeTextMinSize = 6;
    // Strictly below the maximum, since a result of 30 would mean nothing had shrunk.
    EXPECT_LT(t->DrawnFontSize(), 30);
    EXPECT_GE(t->DrawnFontSize(), 6);
}

}  // namespace
}  // namespace engine
