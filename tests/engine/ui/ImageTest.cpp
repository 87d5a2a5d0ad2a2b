/*
 * Checks the polygon a filled image is cut to, and the size an image takes from its sprite. Each
 * table row is copied onto a bare Image, and the polygon for a 100 x 100 square is judged by its
 * signed area and by two probe points, so the tests do not depend on which vertex comes first. The
 * size test needs a canvas and therefore uses the shared fixture.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"

namespace engine {
namespace {

using testing::UiFixture;

// Signed area (positive when counter-clockwise).
float Area(const std::vector<Vector2>& p) {
    // Shoelace sum: the modulo joins the last vertex to the first. The square (0,0), (100,0),
    // (100,100), (0,100) sums to 20000 and returns 10000; the reverse order returns -10000, so
    // comparing the area checks the winding too.
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    // The meaning depends on the method. In the table, 0 and 1 are left and right for Horizontal,
    // 1 is the top for Vertical, and 0, 1, 2 are bottom, right and top for Radial360.
    int origin;
    bool clockwise;
    float amount;
    float areaFraction;  // of a 100 x 100 square
    Vector2 mustContain;  // a point inside the filled part
    Vector2 mustNotContain;
};

bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    // Convexity is not assumed: ray casting.
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // An edge counts only if its ends lie on different sides of p.y, so horizontal edges drop
        // out before the division by their zero height.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

class FillTable : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTable, CoversTheFillAmountFromTheOrigin) {
    const FillCase& c = GetParam();
    Image img;
    img.type = Image::Type::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.fillAmount = c.amount;
    const auto poly = img.FillPolygon(Rect(0, 0, 100, 100));
    // The table writes this zero as a literal, so the exact comparison holds. Returning here also
    // keeps the unset probe points from being used.
    if (c.areaFraction == 0.0f) {
        EXPECT_TRUE(poly.empty());
        return;
    }
    ASSERT_GE(poly.size(), 3u);
    EXPECT_NEAR(Area(poly), c.areaFraction * 10000.0f, 1e-1) << "counter-clockwise with the expected area";
    EXPECT_TRUE(Inside(poly, c.mustContain));
    EXPECT_FALSE(Inside(poly, c.mustNotContain));
}

using FM = Image::FillMethod;
// A clockwise eighth from the bottom sweeps from (50,0) to the corner (0,0): the triangle with the
// centre has area 50 * 50 / 2 = 1250, or 0.125 of the square, and holds (30,10).
INSTANTIATE_TEST_SUITE_P(
    Table, FillTable,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", FM::Horizontal, 0, true, 0.25f, 0.25f, {10, 50}, {30, 50}},
        FillCase{"HorizontalFromRight", FM::Horizontal, 1, true, 0.5f, 0.5f, {90, 50}, {40, 50}},
        FillCase{"VerticalFromTop", FM::Vertical, 1, true, 0.3f, 0.3f, {50, 90}, {50, 60}},
        FillCase{"Empty", FM::Horizontal, 0, true, 0.0f, 0.0f, {}, {}},
        FillCase{"AmountAboveOneIsFull", FM::Vertical, 0, true, 1.7f, 1.0f, {50, 99}, {50, 101}},
        FillCase{"RadialEighthFromBottomClockwise", FM::Radial360, 0, true, 0.125f, 0.125f, {30, 10}, {70, 10}},
        FillCase{"RadialQuarterFromBottomCounterClockwise", FM::Radial360, 0, false, 0.25f, 0.25f, {90, 10}, {10, 10}},
        FillCase{"RadialHalfFromTopClockwise", FM::Radial360, 2, true, 0.5f, 0.5f, {90, 50}, {10, 50}},
        FillCase{"RadialThreeQuartersFromRight", FM::Radial360, 1, true, 0.75f, 0.75f, {10, 90}, {90, 90}},
        FillCase{"RadialSevenEighths", FM::Radial360, 0, true, 0.875f, 0.875f, {90, 90}, {70, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, NativeSizeComesFromTheSpriteRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Img", canvas->transform(), {0, 0}, {10, 10});
    img->SetNativeSize();  // no sprite: unchanged
    EXPECT_FLOAT_EQ(img->rectTransform()->rect().width, 10);
    img->sprite.texturePath = "atlas.png";
    img->sprite.rect = ScreenRect(0, 0, 64, 32);
    // With the anchors spread over half the canvas width, the size delta is no longer the width,
    // so reaching 64 requires the anchors' share to be subtracted.
    img->rectTransform()->SetAnchors({0, 0}, {0.5f, 0});
    img->SetNativeSize();
    EXPECT_FLOAT_EQ(img->rectTransform()->rect().width, 64);
    EXPECT_FLOAT_EQ(img->rectTransform()->rect().height, 32);
    EXPECT_EQ(img->rectTransform()->anchorMax(), (Vector2{0.5f, 0})) << "anchors are kept";
    EXPECT_FLOAT_EQ(img->preferredWidth(), 64);
}

}  // namespace
}  // namespace engine
