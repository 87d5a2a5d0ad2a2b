/*
 * Checks how a rectangle's size, local position and world corners follow from its anchors, pivot,
 * anchored position and size delta, and how the anchored position follows when the Transform is
 * moved instead. The fixture's parent is centred on the world origin without rotation or scale, so
 * for its direct children local and world positions agree. The table covers the forward
 * calculation; the other tests change the parent, the Transform, the edges or the rotation and
 * compare again.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Quaternion.h"

namespace engine {
namespace {

using testing::UiFixture;

class RectTransformTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A 400 x 300 parent centred on the origin: its rectangle is (-200, -150) .. (200, 150).
        parent_ = RectTransform::Create("Parent", nullptr, {400, 300});
        parent_->SetAnchors({0, 0}, {0, 0});
        parent_->SetAnchoredPosition({0, 0});
    }
    RectTransform* parent_ = nullptr;
};

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 size;           // expected rectangle size
    Vector2 localPosition;  // expected Transform position (the pivot in the parent's space)
    Vector2 bottomLeft;     // expected world corner 0
};

class AnchorTable : public RectTransformTest, public ::testing::WithParamInterface<AnchorCase> {};

// TopBar shows the rule. The width is 400 * (1 - 0) - 40 = 360 and the height 0 + 60. The pivot's
// reference point lies between the anchors at (0, 150), and adding (0, -10) gives the local
// position (0, 140). Going back by pivot times size, (180, 60), gives the bottom left corner
// (-180, 80).
TEST_P(AnchorTable, PlacesTheRectangleFromAnchorsPivotPositionAndSize) {
    const AnchorCase& c = GetParam();
    RectTransform* rt = RectTransform::Create("Child", parent_->transform());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);

    const Rect r = rt->rect();
    EXPECT_FLOAT_EQ(r.width, c.size.x);
    EXPECT_FLOAT_EQ(r.height, c.size.y);
    // The rectangle is in its own space with the pivot at the origin, so its lower left corner is
    // minus pivot times size.
    EXPECT_FLOAT_EQ(r.x, -c.pivot.x * c.size.x);
    EXPECT_FLOAT_EQ(r.y, -c.pivot.y * c.size.y);
    const Vector3 lp = rt->transform()->localPosition();
    EXPECT_FLOAT_EQ(lp.x, c.localPosition.x);
    EXPECT_FLOAT_EQ(lp.y, c.localPosition.y);
    const auto corners = rt->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, c.bottomLeft.x);
    EXPECT_FLOAT_EQ(corners[0].y, c.bottomLeft.y);
    EXPECT_FLOAT_EQ(corners[2].x, c.bottomLeft.x + c.size.x);
    EXPECT_FLOAT_EQ(corners[2].y, c.bottomLeft.y + c.size.y);
    // The anchored position must read back as it was set, although the Transform holds another
    // value: for BottomRightCorner (-10, 10) against (190, -140).
    EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnchorTable,
    ::testing::Values(
        AnchorCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {100, 50}, {10, 20}, {-40, -5}},
        AnchorCase{"StretchFull", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 300}, {0, 0}, {-200, -150}},
        AnchorCase{"StretchInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {380, 260}, {0, 0}, {-190, -130}},
        AnchorCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {15, -25}, {80, 40}, {80, 40}, {-185, 125}, {-185, 85}},
        AnchorCase{"BottomRightCorner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {50, 50}, {190, -140}, {140, -140}},
        AnchorCase{"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 60}, {360, 60}, {0, 140}, {-180, 80}},
        AnchorCase{"LeftHalf", {0, 0}, {0.5f, 1}, {0, 0.5f}, {5, 0}, {0, 0}, {200, 300}, {-195, 0}, {-195, -150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, FollowsTheParentWhenItIsResized) {
    RectTransform* stretch = RectTransform::Create("Stretch", parent_->transform());
    stretch->SetAnchors({0, 0}, {1, 1});
    stretch->SetSizeDelta({-20, -20});
    RectTransform* corner = RectTransform::Create("Corner", parent_->transform(), {10, 10});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetAnchoredPosition({-5, -5});

    // Only the parent is touched, and no frame or sync follows, so the children must be up to date
    // as soon as they are read. The stretched child becomes 600 - 20 by 500 - 20, and the corner
    // child sits 5 inside the new corner (300, 250).
    parent_->SetSizeDelta({600, 500});
    EXPECT_FLOAT_EQ(stretch->rect().width, 580);
    EXPECT_FLOAT_EQ(stretch->rect().height, 480);
    EXPECT_FLOAT_EQ(corner->transform()->localPosition().x, 295);
    EXPECT_FLOAT_EQ(corner->transform()->localPosition().y, 245);
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-5, -5}));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = RectTransform::Create("Child", parent_->transform(), {50, 50});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({30, 40});
    EXPECT_FLOAT_EQ(rt->transform()->localPosition().x, -170);
    // This goes past the RectTransform's own setters. The anchor is the parent's corner (-200,
    // -150), so the position (-100, -100) must read back as an offset of (100, 50).
    rt->transform()->SetLocalPosition({-100, -100, 0});
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{100, 50}));
    // The new offset survives the next sync.
    rt->SyncSubtree();
    EXPECT_EQ(rt->transform()->localPosition(), (Vector3{-100, -100, 0}));

    // Re-parented keeping its world place: the anchored position is taken against the new parent.
    RectTransform* other = RectTransform::Create("Other", nullptr, {100, 100});
    other->SetAnchors({0, 0}, {0, 0});
    other->SetAnchoredPosition({500, 500});
    // Passing true keeps the world position (-100, -100). The new parent's lower left corner is
    // (500 - 50, 500 - 50) = (450, 450), and the offset from there is -550.
    rt->transform()->SetParent(other->transform(), true);
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{-600 + 50, -600 + 50}));
    // The sync works out the Transform from the anchored position, so an offset still measured
    // from the old parent would make the child jump here.
    rt->SyncSubtree();
    EXPECT_FLOAT_EQ(rt->transform()->position().x, -100);
    EXPECT_FLOAT_EQ(rt->transform()->position().y, -100);
}

TEST_F(RectTransformTest, OffsetsAndParentEdgeInsets) {
    RectTransform* rt = RectTransform::Create("Child", parent_->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    // An off-centre pivot shows that the offsets are measured to the rectangle's edges and not to
    // its pivot.
    rt->SetPivot({0.25f, 0.75f});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // offsetMin counts from the parent's lower left corner, giving -200 + 10 and -150 + 20;
    // offsetMax counts from the upper right, giving 200 - 30 and 150 - 40.
    auto c = rt->GetWorldCorners();
    EXPECT_FLOAT_EQ(c[0].x, -190);
    EXPECT_FLOAT_EQ(c[0].y, -130);
    EXPECT_FLOAT_EQ(c[2].x, 170);
    EXPECT_FLOAT_EQ(c[2].y, 110);
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-4);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4);

    // Each call sets one axis and must leave the other alone, which is why the corners are read
    // after both. Left: -200 + 15 = -185, and 60 further is -125. Top: 150 - 5 = 145, and 30 lower
    // is 115.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 15, 60);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 30);
    c = rt->GetWorldCorners();
    EXPECT_FLOAT_EQ(c[0].x, -185);
    EXPECT_FLOAT_EQ(c[2].x, -125);
    EXPECT_FLOAT_EQ(c[2].y, 145);
    EXPECT_FLOAT_EQ(c[0].y, 115);

    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 90);
    EXPECT_FLOAT_EQ(rt->rect().width, 90);
}

TEST_F(RectTransformTest, HitTestHonoursRotationAndScale) {
    RectTransform* rt = RectTransform::Create("Bar", parent_->transform(), {200, 20});
    // The turned bar reaches 100 up and down but only 10 to each side, so (0, 90) hits and (90, 0)
    // misses.
    rt->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(rt->ContainsScreenPoint({0, 90}));
    EXPECT_FALSE(rt->ContainsScreenPoint({90, 0}));
    // Scale acts along the bar's own x axis, which now points up, so the reach drops from 100 to
    // 50.
    rt->transform()->SetLocalScale({0.5f, 1, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({0, 90}));
    EXPECT_TRUE(rt->ContainsScreenPoint({0, 45}));
    // The world rectangle is the upright box around the turned bar: 20 wide and 200 * 0.5 = 100
    // high.
    const Rect w = rt->worldRect();
    EXPECT_NEAR(w.width, 20, 1e-3);
    EXPECT_NEAR(w.height, 100, 1e-3);
}

}  // namespace
}  // namespace engine
