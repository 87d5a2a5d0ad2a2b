/*
 * Checks that a canvas takes its size from the screen and its scaler, refits when the screen
 * changes and sorts among other canvases. The layout tests set up Screen and the components first,
 * then bring the layout up to date with ForceUpdateCanvases or a frame, and only then read rects
 * and corners.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {

using testing::UiFixture;

struct ScaleCase {
    const char* name;
    int screenW, screenH;
    CanvasScaler::ScaleMode mode;
    float constantFactor;
    Vector2 reference;
    CanvasScaler::ScreenMatchMode match;
    // 0 follows the width and 1 the height; values between blend the two ratios on a logarithmic
    // scale.
    float matchWidthOrHeight;
    float expectedScale;
};

class CanvasScaling : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, SizesTheCanvasToTheScreenOverTheScaleFactor) {
    const ScaleCase& c = GetParam();
    Screen::SetResolution(c.screenW, c.screenH);
    GameObject* go = GameObject::Create("Canvas");
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    scaler->scaleFactor = c.constantFactor;
    scaler->referenceResolution = c.reference;
    scaler->screenMatchMode = c.match;
    scaler->matchWidthOrHeight = c.matchWidthOrHeight;
    Canvas* canvas = go->AddComponent<Canvas>();
    // The scaler was filled in before the canvas was added, and this applies both without running
    // a frame.
    Canvas::ForceUpdateCanvases();

    EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4);
    // The rect is in canvas units, so its size times the scale is the screen: at 540 x 960 and
    // scale 0.5 it is 1080 x 1920.
    const Rect r = go->GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.width * c.expectedScale, c.screenW, 1e-2);
    EXPECT_NEAR(r.height * c.expectedScale, c.screenH, 1e-2);
    // The canvas covers the screen exactly: world coordinates are screen pixels.
    const auto corners = go->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1e-2);
    EXPECT_NEAR(corners[0].y, 0, 1e-2);
    EXPECT_NEAR(corners[2].x, c.screenW, 1e-2);
    EXPECT_NEAR(corners[2].y, c.screenH, 1e-2);
}

using SM = CanvasScaler::ScaleMode;
using MM = CanvasScaler::ScreenMatchMode;
// TallPhoneMatchHeight is 2340 / 1920 = 1.21875. HalfWay has a width ratio of 2 and a height ratio
// of 1, which blend to 2^0.5, not to the plain mean of 1.5. At 540 x 1920 the ratios are 0.5 and
// 1: Expand takes the smaller, Shrink the larger. A reference of 0 gives no usable ratio, so the
// scale becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CanvasScaling,
    ::testing::Values(
        ScaleCase{"ConstantOne", 1080, 1920, SM::ConstantPixelSize, 1, {}, MM::MatchWidthOrHeight, 0, 1.0f},
        ScaleCase{"ConstantTwo", 1080, 1920, SM::ConstantPixelSize, 2, {}, MM::MatchWidthOrHeight, 0, 2.0f},
        ScaleCase{"HalfSizeScreen", 540, 960, SM::ScaleWithScreenSize, 1, {1080, 1920}, MM::MatchWidthOrHeight, 0, 0.5f},
        ScaleCase{"TallPhoneMatchWidth", 1080, 2340, SM::ScaleWithScreenSize, 1, {1080, 1920}, MM::MatchWidthOrHeight, 0, 1.0f},
        ScaleCase{"TallPhoneMatchHeight", 1080, 2340, SM::ScaleWithScreenSize, 1, {1080, 1920}, MM::MatchWidthOrHeight, 1, 1.21875f},
        ScaleCase{"HalfWay", 2160, 1920, SM::ScaleWithScreenSize, 1, {1080, 1920}, MM::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        ScaleCase{"Expand", 540, 1920, SM::ScaleWithScreenSize, 1, {1080, 1920}, MM::Expand, 0, 0.5f},
        ScaleCase{"Shrink", 540, 1920, SM::ScaleWithScreenSize, 1, {1080, 1920}, MM::Shrink, 0, 1.0f},
        ScaleCase{"BadReferenceFallsBackToOne", 540, 960, SM::ScaleWithScreenSize, 1, {0, 0}, MM::MatchWidthOrHeight, 0, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, CanvasRefitsWhenTheScreenChangesAndElementsFollow) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* topRight = RectTransform::Create("Corner", canvas->transform(), {100, 50});
    // Anchors and pivot at the top right pin that corner of the element to the canvas corner, so
    // its world position should equal the screen size.
    topRight->SetAnchors({1, 1}, {1, 1});
    topRight->SetPivot({1, 1});
    Frame();
    EXPECT_EQ(topRight->GetWorldCorners()[2], (Vector3{1080, 1920, 0}));
    Screen::SetResolution(720, 1280);
    Frame();  // the UI system refits in its late update
    EXPECT_EQ(topRight->GetWorldCorners()[2], (Vector3{720, 1280, 0}));
}

TEST_F(UiFixture, SafeAreaDefaultsToTheScreenAndCanBeSet) {
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
    Screen::SetSafeArea({0, 80, 1080, 1760});
    EXPECT_FLOAT_EQ(Screen::safeArea().height, 1760);
    Screen::SetResolution(540, 960);
    EXPECT_FLOAT_EQ(Screen::safeArea().height, 1760) << "an explicit safe area stays";
    Screen::ResetSafeArea();
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 540, 960}));
    // Output counts y from the top and the screen from the bottom, so y = 0 becomes 960 - 0.
    EXPECT_EQ(Screen::OutputToScreen({10, 0}), (Vector2{10, 960}));
}

TEST_F(UiFixture, CanvasesSortByOrderThenByWhenTheyWereEnabled) {
    Canvas* a = MakeCanvas("A", 5);
    Canvas* b = MakeCanvas("B", -1);
    Canvas* c = MakeCanvas("C", 5);
    Canvas* nested = MakeCanvas("Nested", 0);
    // As a root canvas, order 0 would put it between B and A. A and C both have 5, so the one
    // enabled first comes first.
    nested->transform()->SetParent(a->transform(), false);
    EXPECT_EQ(Canvas::SortedCanvases(), (std::vector<Canvas*>{b, a, c})) << "a nested canvas is part of its parent";
    nested->overrideSorting = true;
    nested->sortingOrder = 10;
    EXPECT_EQ(Canvas::SortedCanvases(), (std::vector<Canvas*>{b, a, c, nested}));
    c->SetEnabled(false);
    EXPECT_EQ(Canvas::SortedCanvases(), (std::vector<Canvas*>{b, a, nested}));
}

}  // namespace
}  // namespace engine
