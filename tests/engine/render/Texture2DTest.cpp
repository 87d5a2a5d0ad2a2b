#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

TEST(Texture2D, PixelsAreIndexedFromTheBottomLeft) {
    const uint8_t rows[] = {255, 0, 0, 0, 255, 0,   // top row: red, green
                            0, 0, 255, 255, 255, 255};  // bottom row: blue, white
    Texture2D t = Texture2D::FromTopDownRows(2, 2, TextureFormat::RGB24, rows);
    EXPECT_EQ(t.GetPixel(0, 0), Color::blue());
    EXPECT_EQ(t.GetPixel(1, 1), Color::green());
    EXPECT_EQ(t.GetPixel(-5, 9), Color::red());  // clamped to the top-left pixel
    EXPECT_EQ(t.TopDownRows(), std::vector<uint8_t>(std::begin(rows), std::end(rows)));
}

TEST(Texture2D, SetPixelsChecksTheCount) {
    Debug::SetEchoToStderr(false);
    Texture2D t(2, 1);
    EXPECT_FALSE(t.SetPixels({Color::red()}));
    EXPECT_EQ(t.GetPixel(0, 0), Color::clear());
    EXPECT_TRUE(t.SetPixels({Color::red(), Color{0, 1, 0, 0.5f}}));
    EXPECT_EQ(t.GetPixel(0, 0), Color::red());
    EXPECT_NEAR(t.GetPixel(1, 0).a, 0.5f, 1.0 / 255);
    t.SetPixel(7, 7, Color::blue());  // outside: ignored
    EXPECT_EQ(t.GetPixels().size(), 2u);
    Debug::SetEchoToStderr(true);
}

TEST(Texture2D, PngRoundTripKeepsAlphaAndRejectsGarbage) {
    Debug::SetEchoToStderr(false);
    Texture2D t(3, 2, TextureFormat::RGBA32);
    t.SetPixel(0, 0, Color{1, 0, 0, 0.25f});
    t.SetPixel(2, 1, Color::white());
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.format(), TextureFormat::RGBA32);
    EXPECT_NEAR(back.GetPixel(0, 0).a, 0.25f, 1.0 / 255);
    EXPECT_EQ(back.GetPixel(2, 1), Color::white());
    EXPECT_FALSE(back.LoadImage({1, 2, 3, 4}));
    EXPECT_EQ(back.width(), 3);  // unchanged
    EXPECT_TRUE(Texture2D().EncodeToPNG().empty());
    EXPECT_FALSE(t.SavePNG(""));
    Debug::SetEchoToStderr(true);
}

TEST(Screenshot, EmptyPathIsRefused) {
    Debug::SetEchoToStderr(false);
    Screenshot::Reset();
    Screenshot::Request("", 1.0);
    EXPECT_EQ(Screenshot::pendingCount(), 0);
    Screenshot::Request("x.png", 2.0);
    EXPECT_FALSE(Screenshot::IsCaptureDue(1.99));
    EXPECT_TRUE(Screenshot::IsCaptureDue(2.0));
    Screenshot::Reset();
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine
