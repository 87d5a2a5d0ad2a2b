/*
 * Checks ChangeScale, which resizes a texture in place by cutting the target rows into slices
 * shared between worker threads and the caller. The tests force a processor count, scale a picture
 * whose colours encode their own position, then read back size, pixels, log and LastSlices. The
 * processor count is static, so the count set last governs the next call, and LastSlices is read
 * right after the call it describes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "game/framework/util/TextureScaleUtil.h"
#include "tests/game/framework/FrameworkTestSupport.h"

using engine::Color;
using engine::LogType;
using engine::Texture2D;
using engine::TextureFormat;
using Moravel::Util::TextureScaleUtil;

namespace {

class TextureScaleFixture : public ::testing::Test {
protected:
    // The processor count is static; without this a count forced by one test would carry over into
    // the next.
    void TearDown() override { TextureScaleUtil::SetProcessorCount(0); }
    frameworktest::LogCapture log;
};

// A picture whose red channel tells the column and green the row (pictures up to 256 a side).
Texture2D Coordinates(int w, int h, TextureFormat format = TextureFormat::RGBA32) {
    Texture2D t(w, h, format);
    // Blue and alpha stay at 7 and 200, so a test can check that a constant channel survives
    // scaling.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color::FromBytes(uint8_t(x), uint8_t(y), 7, 200));
    return t;
}

// GetPixel gives channels as fractions of 1; rounding rather than truncating recovers the byte
// when the product lands just below it.
int Red(const Texture2D& t, int x, int y) { return std::lround(t.GetPixel(x, y).r * 255.0f); }
int Green(const Texture2D& t, int x, int y) { return std::lround(t.GetPixel(x, y).g * 255.0f); }

}  // namespace

TEST_F(TextureScaleFixture, RowsAreSplitIntoOneSlicePerProcessorAndTheCallerTakesTheLast) {
    struct Case {
        int processors, height;
        std::vector<std::pair<int, int>> slices;
    };
    const std::vector<Case> cases = {
        {8, 256, {{0, 32}, {32, 64}, {64, 96}, {96, 128}, {128, 160}, {160, 192}, {192, 224}, {224, 256}}},
        {8, 3, {{0, 1}, {1, 2}, {2, 3}}},            // at most one slice per row
        {4, 10, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},  // the last slice takes the remainder
        {1, 5, {{0, 5}}},                            // one processor: no worker at all
    };
    for (const Case& c : cases) {
        TextureScaleUtil::SetProcessorCount(c.processors);
        Texture2D t = Coordinates(64, 64);
        TextureScaleUtil::ChangeScale(&t, 32, c.height, true);
        const auto& got = TextureScaleUtil::LastSlices();
        // Stops the test here on a mismatch, since the loop below indexes c.slices by the actual
        // count.
        ASSERT_EQ(got.size(), c.slices.size()) << c.processors << " processors, " << c.height << " rows";
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].rows.Start, c.slices[i].first);
            EXPECT_EQ(got[i].rows.End, c.slices[i].second);
            EXPECT_EQ(got[i].onCallingThread, i + 1 == got.size()) << "slice " << i;
        }
        EXPECT_EQ(t.width(), 32);
        EXPECT_EQ(t.height(), c.height);
        // The two lines frame the threaded path, so with one processor neither appears.
        EXPECT_EQ(log.Has(LogType::Log, "Scaleing Process Begin."), c.processors > 1);
        EXPECT_EQ(log.Has(LogType::Log, "Scaleing Process End."), c.processors > 1);
        log.lines.clear();
    }
}

TEST_F(TextureScaleFixture, The512PictureTo256On8ProcessorsUses7Workers) {
    TextureScaleUtil::SetProcessorCount(8);
    Texture2D t(512, 512);
    TextureScaleUtil::ChangeScale(&t, 256, 256, false);
    const auto& s = TextureScaleUtil::LastSlices();
    ASSERT_EQ(s.size(), 8u);
    int workers = 0;
    for (const auto& r : s) {
        EXPECT_EQ(r.rows.End - r.rows.Start, 32);
        workers += !r.onCallingThread;
    }
    EXPECT_EQ(workers, 7);
}

TEST_F(TextureScaleFixture, BadArgumentsLogTheirLineAndLeaveThePictureAlone) {
    struct Case {
        int width, height;
        const char* line;
    };
    // For 0 x 0 it is the width line that has to appear. The last case goes one step past the
    // largest side.
    const std::vector<Case> cases = {
        {0, 10, "[TextureScaleUtil.ChangeScale] width 가 정상적이지 않습니다."},
        {10, 0, "[TextureScaleUtil.ChangeScale] height 가 정상적이지 않습니다."},
        {0, 0, "[TextureScaleUtil.ChangeScale] width 가 정상적이지 않습니다."},
        {-4, 10, "[TextureScaleUtil.ChangeScale] width 가 정상적이지 않습니다."},
        {10, TextureScaleUtil::kMaxSide + 1, "[TextureScaleUtil.ChangeScale] height 가 정상적이지 않습니다."},
    };
    for (const Case& c : cases) {
        Texture2D t = Coordinates(6, 5);
        const std::vector<uint8_t> before = t.data();
        TextureScaleUtil::ChangeScale(&t, c.width, c.height, true);
        EXPECT_TRUE(log.Has(LogType::Error, c.line)) << c.width << " x " << c.height;
        EXPECT_EQ(t.width(), 6);
        EXPECT_EQ(t.height(), 5);
        EXPECT_EQ(t.data(), before);
        // A refused call must leave no slices to report either.
        EXPECT_TRUE(TextureScaleUtil::LastSlices().empty());
        log.lines.clear();
    }
    TextureScaleUtil::ChangeScale(nullptr, 4, 4, false);
    EXPECT_TRUE(log.Has(LogType::Error, "[TextureScaleUtil.ChangeScale] 텍스쳐가 정상적이지 않습니다."));
    Texture2D none;
    TextureScaleUtil::ChangeScale(&none, 4, 4, false);
    // The loop cleared the log after its last case, so the two errors are those of the null and
    // the empty texture.
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_TRUE(none.empty());
}

TEST_F(TextureScaleFixture, NearestTakesThePixelUnderEachTargetPixel) {
    // Three processors split 17 rows into 5, 5 and 7, so slice borders fall inside the picture.
    TextureScaleUtil::SetProcessorCount(3);
    for (auto [w, h] : {std::pair{40, 17}, std::pair{7, 90}}) {
        Texture2D t = Coordinates(20, 30);
        TextureScaleUtil::ChangeScale(&t, w, h, false);
        ASSERT_EQ(t.width(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Multiplying before the integer division matters: for width 40, column 39 gives
                // 39 * 20 / 40 = 19, the last source column, while 20 / 40 first would give 0.
                ASSERT_EQ(Red(t, x, y), x * 20 / w) << x << "," << y;
                ASSERT_EQ(Green(t, x, y), y * 30 / h) << x << "," << y;
            }
        EXPECT_EQ(std::lround(t.GetPixel(0, 0).a * 255), 200);
    }
}

TEST_F(TextureScaleFixture, BilinearFollowsALinearRamp) {
    TextureScaleUtil::SetProcessorCount(4);
    // Red rises by 1 per column, green by 1 per row: sampled at (W - 1) / width per target pixel,
    // target column x lands on source position x * 50 / 100 and row y on y * 40 / 20.
    Texture2D t = Coordinates(51, 41);
    TextureScaleUtil::ChangeScale(&t, 100, 20, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            // The expected value can sit halfway between two bytes, as 49.5 does at column 99, so
            // the stored byte may be off by 0.5; the rest is room for float error.
            ASSERT_NEAR(Red(t, x, y), x * 50.0 / 100.0, 0.51) << x << "," << y;
            ASSERT_NEAR(Green(t, x, y), y * 40.0 / 20.0, 0.51) << x << "," << y;
        }
    // A sample past the end logs numbers parted by commas, such as "4, 4, 0"; this ramp must not
    // cause one.
    EXPECT_FALSE(log.Has(LogType::Error, ","));
}

TEST_F(TextureScaleFixture, ThreadCountDoesNotChangeThePicture) {
    Texture2D src(97, 61);
    uint32_t v = 12345;
    // A linear congruential generator with a fixed seed gives the same noise on each run. The top
    // byte is used because the low bits of such a generator repeat after short cycles.
    for (auto& b : src.data()) b = static_cast<uint8_t>((v = v * 1103515245u + 12345u) >> 24);
    for (bool bilinear : {true, false}) {
        TextureScaleUtil::SetProcessorCount(1);
        Texture2D one = src;
        TextureScaleUtil::ChangeScale(&one, 203, 55, bilinear);
        // Six processors cut 55 rows into five slices of 9 and a last one of 10, so uneven slices
        // are compared with a single pass.
        TextureScaleUtil::SetProcessorCount(6);
        Texture2D six = src;
        TextureScaleUtil::ChangeScale(&six, 203, 55, bilinear);
        EXPECT_EQ(one.data(), six.data()) << (bilinear ? "bilinear" : "nearest");
    }
}

TEST_F(TextureScaleFixture, OnePixelSourcesReadTheEdgeAndLogTheFirstSamplePastTheEnd) {
    struct Case {
        int w, h;
        const char* line;  // pixel count, row base, column of the first sample past the end
    };
    // 4 x 1: the second row starts at 4, already past the end for column 0.
    // 1 x 4: the height ratio is 3/8, so the last target row reads rows 2 and 3; row 3's base is 3
    // and its second column (1) makes 4.
    const std::vector<Case> cases = {{4, 1, "4, 4, 0"}, {1, 4, "4, 3, 1"}, {1, 1, "1, 0, 1"}};
    for (int processors : {1, 3}) {
        TextureScaleUtil::SetProcessorCount(processors);
        for (const Case& c : cases) {
            Texture2D t = Coordinates(c.w, c.h, TextureFormat::RGB24);
            TextureScaleUtil::ChangeScale(&t, 8, 8, true);
            ASSERT_EQ(t.width(), 8);
            EXPECT_EQ(t.format(), TextureFormat::RGB24);
            int errors = 0;
            for (const auto& l : log.lines) errors += l.type == LogType::Error;
            // One line per call, however many samples run past the end and however many slices
            // meet them.
            EXPECT_EQ(errors, 1) << c.w << " x " << c.h;
            EXPECT_TRUE(log.Has(LogType::Error, c.line)) << c.w << " x " << c.h;
            // Along a one-pixel side every target pixel is the edge pixel; along the other the ramp.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // The ramp covers three steps over eight target pixels: x = 7 expects 2.625,
                    // and a stored 3 is within the tolerance.
                    const double red = c.w == 1 ? 0.0 : x * 3.0 / 8.0;
                    const double green = c.h == 1 ? 0.0 : y * 3.0 / 8.0;
                    ASSERT_NEAR(Red(t, x, y), red, 0.51) << x << "," << y;
                    ASSERT_NEAR(Green(t, x, y), green, 0.51) << x << "," << y;
                }
            log.lines.clear();
        }
    }
}
