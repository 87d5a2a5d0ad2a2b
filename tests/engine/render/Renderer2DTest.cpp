/*
 * Draws shapes, textures and text with Renderer2D on a 200 x 160 headless frame and checks the
 * pixels read back. One group of tests covers fills, lines, transforms, clipping, textures and
 * input that must draw nothing; the other covers measuring, aligning, wrapping and caching text.
 * The fixture has already begun and cleared the frame, so a test draws, calls Read and looks at
 * chosen spots, with rows counted from the top. Read returns a copy, so drawing after it needs
 * another Read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::HeadlessRenderFixture;
using rendertest::PixelIs;
using rendertest::Rgb;

class Renderer2DDraw : public HeadlessRenderFixture {};

TEST_F(Renderer2DDraw, CircleCoversItsAreaWithASoftRim) {
    // Small and middle discs come from cached disc pictures, large ones and ellipses are meshes.
    struct Case {
        float radius;
        Vector2 scale;
    };
    // The last case is stretched in x only and becomes an ellipse with rx = 30 and ry = 20. A
    // radius of 70 still leaves 10 px above and below, enough for the check 3 px outside the rim.
    const Case cases[] = {{6, {1, 1}}, {30, {1, 1}}, {70, {1, 1}}, {20, {1.5f, 1}}};
    for (const auto& c : cases) {
        renderer->Clear(Color::black());
        // The scale applies first and the move second. The other way round, the 1.5 would also
        // stretch the offset and put the centre at x = 150.
        renderer->PushTransform(Affine2D::Translation({100, 80}) * Affine2D::Scale(c.scale));
        renderer->FillCircle({0, 0}, c.radius, Color::red());
        renderer->PopTransform();
        auto px = Read();
        const float rx = c.radius * c.scale.x, ry = c.radius * c.scale.y;
        EXPECT_TRUE(PixelIs(At(px, 100, 80), {255, 0, 0})) << c.radius;
        // Staying 3 px away from the rim on either side keeps these checks clear of its in-between
        // shades.
        EXPECT_TRUE(PixelIs(At(px, 100 + static_cast<int>(rx) - 3, 80), {255, 0, 0})) << c.radius;
        EXPECT_TRUE(PixelIs(At(px, 100 + static_cast<int>(rx) + 3, 80), {0, 0, 0})) << c.radius;
        EXPECT_TRUE(PixelIs(At(px, 100, 80 - static_cast<int>(ry) - 3), {0, 0, 0})) << c.radius;
        // Coverage: the red sum matches the area within 2%, and the rim has in-between pixels
        // all around (a jagged disc has none).
        double sum = 0;
        int partial = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Rgb p = At(px, x, y);
                // A partly covered pixel counts by its share of full red, so the sum is an area in
                // pixels.
                sum += p.r / 255.0;
                if (p.r > 20 && p.r < 235) ++partial;
            }
        }
        const double area = Mathf::PI * rx * ry;
        // For radius 30 the area is about 2827 px and the tolerance about 59. For radius 6 it is
        // about 113, where 2% would be little more than 2 px; the added 2 gives small discs some
        // room.
        EXPECT_NEAR(sum, area, area * 0.02 + 2) << c.radius;
        // For radius 30 this asks for more than 120 in-between pixels, against a circumference of
        // about 188 px.
        EXPECT_GT(partial, 2 * (rx + ry)) << c.radius;
    }
}

TEST_F(Renderer2DDraw, AntialiasingOffGivesHardEdges) {
    renderer->SetAntialiasing(false);
    renderer->FillCircle({100, 80}, 30, Color::red());
    auto px = Read();
    int partial = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb p = At(px, x, y);
            if (p.r > 20 && p.r < 235) ++partial;
        }
    // The same radius with antialiasing on must give more than 120 such pixels in the test above.
    EXPECT_EQ(partial, 0);
    EXPECT_TRUE(PixelIs(At(px, 100, 80), {255, 0, 0}));
}

TEST_F(Renderer2DDraw, RectOnWholePixelsIsExact) {
    // Covers x from 10 to 40 and y from 20 to 60 with the far edges left out, so the last filled
    // pixel is (39, 59). Edges on whole pixels must not get a soft rim, even with antialiasing on.
    renderer->FillRect({10, 20, 30, 40}, Color::green());
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 10, 20), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(At(px, 39, 59), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(At(px, 9, 20), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 40, 59), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 39, 60), {0, 0, 0}));
}

TEST_F(Renderer2DDraw, RoundedRectCutsItsCorners) {
    // The arc of the top-left corner has its centre at (40, 40) and radius 20. The middle of pixel
    // (21, 21) is 18.5 * 1.414 = 26 px from it and stays empty; that of (27, 27) is 12.5 * 1.414 =
    // 18 px away and is filled.
    renderer->FillRoundedRect({20, 20, 100, 60}, 20, Color::white());
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 21, 21), {0, 0, 0}));       // inside the box, outside the arc
    EXPECT_TRUE(PixelIs(At(px, 70, 50), {255, 255, 255}));  // centre
    EXPECT_TRUE(PixelIs(At(px, 70, 21), {255, 255, 255}));  // middle of the top edge
    EXPECT_TRUE(PixelIs(At(px, 27, 27), {255, 255, 255}));  // inside the corner arc
}

TEST_F(Renderer2DDraw, RingLeavesItsMiddleEmpty) {
    renderer->FillRing({100, 80}, 20, 30, Color::blue());
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 100, 80), {0, 0, 0}));
    // 25 px from the centre is the middle of the band between 20 and 30, and 35 px is clear of its
    // outer edge.
    EXPECT_TRUE(PixelIs(At(px, 125, 80), {0, 0, 255}));
    EXPECT_TRUE(PixelIs(At(px, 100, 80 - 25), {0, 0, 255}));
    EXPECT_TRUE(PixelIs(At(px, 135, 80), {0, 0, 0}));
    // Half an arc (a mesh): from +x over 180 degrees, which on a y-down screen is the lower half.
    renderer->Clear(Color::black());
    renderer->FillRing({100, 80}, 20, 30, Color::blue(), 0, 180);
    px = Read();
    EXPECT_TRUE(PixelIs(At(px, 100, 80 + 25), {0, 0, 255}));
    EXPECT_TRUE(PixelIs(At(px, 100, 80 - 25), {0, 0, 0}));
}

TEST_F(Renderer2DDraw, ConvexPolygonInEitherWinding) {
    // With y pointing down, this list runs clockwise on screen and the next one counter-clockwise.
    // Both squares must be filled alike, whichever way their corners are listed.
    const Vector2 cw[] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    const Vector2 ccw[] = {{120, 20}, {120, 60}, {160, 60}, {160, 20}};
    renderer->FillConvexPolygon(cw, Color::white());
    renderer->FillConvexPolygon(ccw, Color::white());
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 40, 40), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(px, 140, 40), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(px, 80, 40), {0, 0, 0}));
}

TEST_F(Renderer2DDraw, TranslucentColoursBlend) {
    renderer->FillRect({0, 0, 50, 50}, Color{1, 1, 1, 0.5f});
    auto px = Read();
    // Half of white over black is 0.5 * 255 = 127.5; the tolerance of 3 takes up the rounding in
    // the blend.
    EXPECT_TRUE(PixelIs(At(px, 25, 25), {128, 128, 128}, 3));
}

TEST_F(Renderer2DDraw, TransformMovesAndScalesShapes) {
    renderer->PushTransform(Affine2D::Translation({100, 80}) * Affine2D::Scale({2, 2}));
    renderer->FillRect({0, 0, 10, 10}, Color::red());  // becomes 100..120 x 80..100
    renderer->PopTransform();
    renderer->FillRect({0, 0, 5, 5}, Color::green());  // identity again
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 119, 99), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 121, 101), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 2, 2), {0, 255, 0}));
}

TEST_F(Renderer2DDraw, ClipRectsNestAndAnEmptyClipDrawsNothing) {
    renderer->PushClipRect({0, 0, 100, 160});
    renderer->PushClipRect({50, 0, 100, 160});  // intersection: 50..100
    renderer->FillRect({0, 0, 200, 160}, Color::white());
    renderer->PopClipRect();
    renderer->PopClipRect();
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 49, 10), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 50, 10), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(px, 99, 10), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(px, 100, 10), {0, 0, 0}));
    // No value means that nothing is clipped, which is not the same as the empty rectangle tested
    // next.
    EXPECT_FALSE(renderer->clipRect().has_value());

    // SDL takes an empty clip rectangle for "no clipping"; ours must clip everything.
    renderer->PushClipRect({0, 0, 10, 10});
    renderer->PushClipRect({20, 20, 10, 10});
    renderer->FillRect({0, 0, 200, 160}, Color::red());
    renderer->PopClipRect();
    renderer->PopClipRect();
    px = Read();
    // This pixel would turn red if the empty overlap fell back to the outer clip, the next one if
    // it switched clipping off.
    EXPECT_TRUE(PixelIs(At(px, 5, 5), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 150, 100), {0, 0, 0}));
}

TEST_F(Renderer2DDraw, LinesAndStripsDraw) {
    renderer->DrawLine({10, 100}, {190, 100}, 4, Color::white());
    const StripPoint strip[] = {{{10, 140}, 10, Color::red()}, {{190, 140}, 2, Color::blue()}};
    renderer->DrawStrip(strip);
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 100, 100), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(At(px, 100, 106), {0, 0, 0}));
    // Both spots are 5 px in from an end of the 180 px strip, about 3% along, so each is almost
    // purely the colour of its end. The strip is only about 2.2 px wide at the right, hence the
    // looser limit for blue.
    Rgb left = At(px, 15, 140), right = At(px, 185, 140);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 150);
    EXPECT_TRUE(PixelIs(At(px, 15, 146), {0, 0, 0}));  // the thick end is ~10 wide
}

TEST_F(Renderer2DDraw, HairlinesFadeInsteadOfVanishing) {
    renderer->DrawLine({10, 50.5f}, {190, 50.5f}, 0.25f, Color::white());
    auto px = Read();
    // The line runs through the middle of row 50 and covers a quarter of it, so about 255 * 0.25 =
    // 64 is expected. The wide limits only rule out a line that vanishes and one drawn at full
    // strength.
    Rgb p = At(px, 100, 50);
    EXPECT_GT(p.r, 20);
    EXPECT_LT(p.r, 160);
}

TEST_F(Renderer2DDraw, DegenerateInputDrawsNothing) {
    const Vector2 two[] = {{0, 0}, {10, 10}};
    // NaN compares false with every number, so an ordinary less-than check does not notice this
    // corner.
    const Vector2 nan[] = {{0, 0}, {NAN, 5}, {10, 10}};
    // Three points on one line enclose no area, but a soft rim around them could still leave a
    // visible streak.
    const Vector2 line[] = {{0, 0}, {5, 5}, {10, 10}};
    renderer->FillCircle({50, 50}, 0, Color::white());
    renderer->FillCircle({50, 50}, -3, Color::white());
    renderer->FillConvexPolygon(two, Color::white());
    renderer->FillConvexPolygon(nan, Color::white());
    renderer->FillConvexPolygon(line, Color::white());
    renderer->FillRect({10, 10, -5, 10}, Color::white());
    renderer->DrawLine({3, 3}, {3, 3}, 2, Color::white());
    renderer->DrawTexture(nullptr, {0, 0, 10, 10});
    renderer->DrawText("", Vector2{0, 0}, TextStyle{});
    renderer->PopTransform();  // more pops than pushes are ignored
    renderer->PopClipRect();
    auto px = Read();
    // Every third pixel in both directions is enough to notice a stray shape, and ASSERT stops at
    // the first one found.
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) ASSERT_TRUE(PixelIs(At(px, x, y), {0, 0, 0})) << x << "," << y;
}

TEST_F(Renderer2DDraw, TexturesTakeTintSourceRectAndFlips) {
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};  // 2x1: red, green
    Texture* tex = renderer->CreateTexture("two", 2, 1, rgba);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    renderer->DrawTexture(tex, {0, 0, 40, 20});                              // red | green
    renderer->DrawTexture(tex, {0, 40, 40, 20}, Color::white(), std::nullopt, true);  // flipped: green | red
    // The source rectangle picks the second texel, pure green, and the tint halves it: 255 * 0.5
    // is about 128.
    renderer->DrawTexture(tex, {0, 80, 20, 20}, Color{0.5f, 0.5f, 0.5f, 1}, ScreenRect{1, 0, 1, 1});  // half green
    auto px = Read();
    // Each texel is stretched to 20 px. Looking 5 px in from the outer ends avoids the seam, where
    // filtering may mix the two colours.
    EXPECT_TRUE(PixelIs(At(px, 5, 10), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 35, 10), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(At(px, 5, 50), {0, 255, 0}));
    EXPECT_TRUE(PixelIs(At(px, 35, 50), {255, 0, 0}));
    EXPECT_TRUE(PixelIs(At(px, 10, 90), {0, 128, 0}, 3));
}

TEST_F(Renderer2DDraw, RotatedTextureGoesThroughGeometry) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Texture* tex = renderer->CreateTexture("white", 4, 4, white.data());
    // Turned by 45 degrees, the square's corners point along the axes, 20 * 1.414 = 28 px from the
    // centre, while its sides are only 20 px away on the diagonals. So 26 px straight up is
    // inside, and (19, -19), 27 px out on a diagonal, is outside.
    renderer->PushTransform(Affine2D::Translation({100, 80}) * Affine2D::Rotation(Mathf::PI / 4));
    renderer->DrawTexture(tex, {-20, -20, 40, 40}, Color::red());
    renderer->PopTransform();
    auto px = Read();
    EXPECT_TRUE(PixelIs(At(px, 100, 80), {255, 0, 0}, 3));
    EXPECT_TRUE(PixelIs(At(px, 100, 80 - 26), {255, 0, 0}, 3));  // a diamond reaches 28 px up
    EXPECT_TRUE(PixelIs(At(px, 100 + 19, 80 - 19), {0, 0, 0}));   // but not the box corner
}

TEST_F(Renderer2DDraw, MissingPictureIsNullNotACrash) {
    EXPECT_EQ(renderer->LoadTexture("Sprites/none/such.png"), nullptr);
    EXPECT_EQ(renderer->LoadTexture("Sprites/none/such.png"), nullptr);  // remembered, logged once
    EXPECT_EQ(renderer->LoadTexture("../outside.png"), nullptr);
    // With no width and no pixel data there is nothing to upload, so the answer is null, as for a
    // file that does not exist.
    EXPECT_EQ(renderer->CreateTexture("bad", 0, 4, nullptr), nullptr);
}

class Renderer2DText : public HeadlessRenderFixture {};

// Counts the pixels of r whose channel (0 red, 1 green, 2 blue) is above 128. The edges are cut
// down to whole pixels, with the right and bottom ones left out. r must lie inside the frame,
// because it is used directly to index px.
int CountBright(const std::vector<uint8_t>& px, int width, ScreenRect r, int channel) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const uint8_t* p = px.data() + (static_cast<size_t>(y) * width + x) * 3;
            if (p[channel] > 128) ++n;
        }
    return n;
}

TEST_F(Renderer2DText, DrawsInsideItsMeasuredBox) {
    TextStyle s;
    s.pixelSize = 32;
    s.color = Color::white();
    Vector2 size = renderer->MeasureText("Hello", s);
    // The limits are wide because the exact size depends on the font.
    EXPECT_GT(size.x, 60);
    EXPECT_LT(size.x, 110);
    EXPECT_GT(size.y, 30);
    EXPECT_LT(size.y, 45);
    ScreenRect box = renderer->DrawText("Hello", Vector2{10, 10}, s);
    EXPECT_FLOAT_EQ(box.x, 10);
    EXPECT_FLOAT_EQ(box.w, size.x);
    auto px = Read();
    EXPECT_GT(CountBright(px, width, box, 0), 100);
    // Nothing outside the box.
    EXPECT_EQ(CountBright(px, width, {box.xMax() + 1, 0, width - box.xMax() - 1, static_cast<float>(height)}, 0), 0);
    // The strip starts one pixel past the box and its height is reduced to match, so it ends
    // exactly at the edge of the frame and CountBright stays within px.
    EXPECT_EQ(CountBright(px, width, {0, box.yMax() + 1, static_cast<float>(width), height - box.yMax() - 1}, 0), 0);
}

TEST_F(Renderer2DText, AlignmentPlacesTheBlockAroundTheAnchor) {
    TextStyle s;
    s.pixelSize = 20;
    s.align = TextAlignment::Center;
    s.verticalAlign = TextVerticalAlignment::Middle;
    ScreenRect c = renderer->DrawText("Mid", Vector2{100, 80}, s);
    EXPECT_NEAR(c.center().x, 100, 0.01);
    EXPECT_NEAR(c.center().y, 80, 0.01);
    s.align = TextAlignment::Right;
    s.verticalAlign = TextVerticalAlignment::Bottom;
    ScreenRect r = renderer->DrawText("End", Vector2{190, 150}, s);
    EXPECT_NEAR(r.xMax(), 190, 0.01);
    EXPECT_NEAR(r.yMax(), 150, 0.01);
    // Given a rectangle instead of a point, right and bottom alignment refer to its edges, here x
    // = 200 and y = 160.
    ScreenRect inBox = renderer->DrawText("Box", ScreenRect{0, 0, 200, 160}, s);
    EXPECT_NEAR(inBox.xMax(), 200, 0.01);
    EXPECT_NEAR(inBox.yMax(), 160, 0.01);
}

TEST_F(Renderer2DText, RichTagsChangeSizeAndColour) {
    TextStyle s;
    s.pixelSize = 16;
    Vector2 plain = renderer->MeasureText("1230", s);
    Vector2 rich = renderer->MeasureText("<size=32>12</size>30", s);
    // Two of the four digits are twice as large, so with digits of equal width the text is (2 + 2
    // + 1 + 1) / 4 = 1.5 times as wide. The large digits alone set the line height, about twice
    // the plain one. Both factors are set lower to leave room for rounding.
    EXPECT_GT(rich.x, plain.x * 1.3f);
    EXPECT_GT(rich.y, plain.y * 1.5f);
    s.richText = false;
    Vector2 literal = renderer->MeasureText("<size=32>12</size>30", s);
    EXPECT_GT(literal.x, rich.x);  // the tags are drawn as text
    s.richText = true;
    s.pixelSize = 40;
    ScreenRect box = renderer->DrawText("<color=red>WW</color><color=#00FF00>WW</color>", Vector2{0, 0}, s);
    auto px = Read();
    // Both halves hold the same letters, so the colours meet in the middle of the box. Leaving out
    // 2 px on each side of it keeps the edge of one half from counting in the other.
    ScreenRect left{box.x, box.y, box.w / 2 - 2, box.h}, right{box.x + box.w / 2 + 2, box.y, box.w / 2 - 2, box.h};
    EXPECT_GT(CountBright(px, width, left, 0), 50);
    EXPECT_EQ(CountBright(px, width, left, 1), 0);
    EXPECT_GT(CountBright(px, width, right, 1), 50);
    EXPECT_EQ(CountBright(px, width, right, 0), 0);
}

TEST_F(Renderer2DText, OneCachedTextureServesEveryColour) {
    TextStyle s;
    s.pixelSize = 30;
    s.color = Color::red();
    ScreenRect a = renderer->DrawText("Same", Vector2{0, 0}, s);
    int cached = renderer->textCacheSize();
    s.color = Color::blue();
    ScreenRect b = renderer->DrawText("Same", Vector2{0, 80}, s);
    // The colour is not part of what the cache tells apart; it is applied when drawing. The pixel
    // counts below also show that the blue draw does not recolour the red one before it.
    EXPECT_EQ(renderer->textCacheSize(), cached);
    auto px = Read();
    EXPECT_GT(CountBright(px, width, a, 0), 50);
    EXPECT_EQ(CountBright(px, width, a, 2), 0);
    EXPECT_GT(CountBright(px, width, b, 2), 50);
    EXPECT_EQ(CountBright(px, width, b, 0), 0);
}

TEST_F(Renderer2DText, UnusedTextTexturesAreEvicted) {
    renderer->SetTextCacheLifetime(2);
    TextStyle s;
    renderer->DrawText("old", Vector2{0, 0}, s);
    EXPECT_EQ(renderer->textCacheSize(), 1);
    // Each BeginFrame starts a new frame for the cache. The first text goes unused for four
    // frames, longer than the lifetime of 2, while the second is drawn in each of them and so
    // never grows old.
    for (int i = 0; i < 4; ++i) {
        renderer->BeginFrame();
        renderer->DrawText("kept", Vector2{0, 0}, s);
    }
    EXPECT_EQ(renderer->textCacheSize(), 1);  // "old" gone, "kept" stays
}

TEST_F(Renderer2DText, WrapsAtSpacesAndBreaksLines) {
    TextStyle s;
    s.pixelSize = 20;
    Vector2 one = renderer->MeasureText("alpha beta gamma", s);
    Vector2 two = renderer->MeasureText("alpha\nbeta", s);
    EXPECT_GT(two.y, one.y * 1.8f);
    // At 60% of the one-line width the three words cannot share a line, though each fits alone, so
    // breaking at spaces is enough. The height must then be that of at least two lines; 1.8
    // instead of 2 allows for line spacing.
    s.wrapWidth = one.x * 0.6f;
    Vector2 wrapped = renderer->MeasureText("alpha beta gamma", s);
    EXPECT_LE(wrapped.x, s.wrapWidth + 0.5f);
    EXPECT_GT(wrapped.y, one.y * 1.8f);
}

TEST_F(Renderer2DText, MissingFontFallsBackToTheDefault) {
    TextStyle s;
    s.font = "fonts/NoSuchFont.ttf";
    s.pixelSize = 24;
    ScreenRect box = renderer->DrawText("Fallback", Vector2{0, 0}, s);
    // A box could be measured with no letter drawn, so the pixels are counted too. The colour is
    // not set here, so the count relies on the default text colour being bright in red.
    EXPECT_GT(box.w, 20);
    auto px = Read();
    EXPECT_GT(CountBright(px, width, box, 0), 30);
}

}  // namespace
}  // namespace engine
