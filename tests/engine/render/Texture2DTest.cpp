/*
 * Exercises the pixel container, its PNG coding and the queue of screenshot requests. Pixels go in
 * as whole rows, arrays or single writes and are read back by coordinates that start at the bottom
 * left; coded pictures leave through EncodeToPNG and return through LoadImage, which leaves the
 * target as it was when it fails. The file name of the codec library and the stderr echo of Debug
 * are shared by the whole process, so tests that change them set them back at their end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

TEST(Texture2D, PixelsAreIndexedFromTheBottomLeft) {
    const uint8_t rows[] = {255, 0, 0, 0, 255, 0,   // top row: red, green
                            0, 0, 255, 255, 255, 255};  // bottom row: blue, white
    Texture2D t = Texture2D::FromTopDownRows(2, 2, TextureFormat::RGB24, rows);
    // (0, 0) is the first pixel of the last row given, hence blue; (1, 1) is the second pixel of
    // the first row, hence green.
    EXPECT_EQ(t.GetPixel(0, 0), Color::blue());
    EXPECT_EQ(t.GetPixel(1, 1), Color::green());
    EXPECT_EQ(t.GetPixel(-5, 9), Color::red());  // clamped to the top-left pixel
    // Going back to top-down order must undo the flip byte for byte, with neither alpha nor row
    // padding added to the 12 bytes.
    EXPECT_EQ(t.TopDownRows(), std::vector<uint8_t>(std::begin(rows), std::end(rows)));
}

TEST(Texture2D, SetPixelsChecksTheCount) {
    Debug::SetEchoToStderr(false);
    Texture2D t(2, 1);
    // A 2 x 1 texture needs two colors. One is refused as a whole, so (0, 0) stays clear instead
    // of taking the red.
    EXPECT_FALSE(t.SetPixels({Color::red()}));
    EXPECT_EQ(t.GetPixel(0, 0), Color::clear());
    EXPECT_TRUE(t.SetPixels({Color::red(), Color{0, 1, 0, 0.5f}}));
    EXPECT_EQ(t.GetPixel(0, 0), Color::red());
    // The tolerance is one step of an 8-bit channel, since 0.5 falls between 127/255 and 128/255.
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
    // A PNG starts with an 8-byte signature that has the letters PNG at bytes 1 to 3; a real
    // picture must be longer than that.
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

// The codecs are opened by the first picture coded; without them a picture is neither decoded
// nor encoded, the reason is logged once and given by SDL_GetError(), and nothing crashes.
TEST(Texture2D, PicturesWithoutTheCodecLibraryFailCleanly) {
    Debug::SetEchoToStderr(false);
    Texture2D t(2, 2, TextureFormat::RGBA32);
    t.SetPixel(1, 0, Color::green());

    // Setting the name, even to the default, returns to the not-loaded state, so the encode below
    // has to open the library itself even if an earlier test already did.
    ImageLibrary::UseFileName(ImageLibrary::kDefaultFileName);
    EXPECT_FALSE(ImageLibrary::IsLoaded());
    const std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(ImageLibrary::IsLoaded());

    std::vector<std::string> errors;
    // The listener refers to the local vector, so it is removed before the asserts below, which
    // could leave the test early.
    const int listener = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(text);
    });
    ImageLibrary::UseFileName("libpegfall-no-image.so.0");
    EXPECT_TRUE(t.EncodeToPNG().empty());
    Texture2D back(1, 1);
    // The bytes were encoded while the codecs were there, so this failure comes from the absent
    // library and not from bad data.
    EXPECT_FALSE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 1);  // unchanged
    EXPECT_EQ(ImageLibrary::Load(PEGFALL_SOURCE_ASSETS "/Sprites/none.png"), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("libpegfall-no-image.so.0"), std::string::npos) << SDL_GetError();
    Debug::RemoveListener(listener);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("pictures cannot be decoded or encoded: SDL_image not found: libpegfall-no-image.so.0"),
              std::string::npos)
        << errors[0];
    // Encoding, decoding and loading a file have each failed above, yet just one tagged error may
    // be logged.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("[ImageLibrary]") != std::string::npos; }),
              1);

    // A failed open is not final: naming a library that exists makes the next picture try again.
    ImageLibrary::UseFileName(ImageLibrary::kDefaultFileName);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.GetPixel(1, 0), Color::green());
    Debug::SetEchoToStderr(true);
}

TEST(Screenshot, EmptyPathIsRefused) {
    Debug::SetEchoToStderr(false);
    Screenshot::Reset();
    Screenshot::Request("", 1.0);
    EXPECT_EQ(Screenshot::pendingCount(), 0);
    Screenshot::Request("x.png", 2.0);
    // The due time is inclusive: a request for 2.0 is not due at 1.99 but is at exactly 2.0.
    EXPECT_FALSE(Screenshot::IsCaptureDue(1.99));
    EXPECT_TRUE(Screenshot::IsCaptureDue(2.0));
    Screenshot::Reset();
    Debug::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine
