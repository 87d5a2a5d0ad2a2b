/*
 * Moves a horizontal scroll view by normalised position, by velocity and by pointer events, and
 * follows the content's x from frame to frame. The content is 1800 wide in a 600 wide view, so x
 * runs from 0 at the start to -1200 at the end while the normalised position goes from 0 to 1. The
 * view's movement and its change reports are read after running frames. Drags are sent as a press,
 * a move that reaches the threshold, further moves and a release.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using testing::UiFixture;

// A scroll view that reports its drag hooks and can refuse drags, as a snapping view would.
class HookedScroll : public ScrollRect {
public:
    int begins = 0, ends = 0;
    // Change this only between drags: setting it halfway would give the base class a begin without
    // its end.
    bool dragLock = false;
    void OnBeginDrag(PointerEventData& e) override {
        if (dragLock) return;
        ++begins;
        ScrollRect::OnBeginDrag(e);
    }
    void OnDrag(PointerEventData& e) override {
        if (dragLock) return;
        ScrollRect::OnDrag(e);
    }
    void OnEndDrag(PointerEventData& e) override {
        if (dragLock) return;
        ++ends;
        ScrollRect::OnEndDrag(e);
    }
};

class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        // A 600 x 300 viewport in the middle of the screen; content 1800 wide starting at its left edge.
        viewport_ = RectTransform::Create("Viewport", canvas->transform(), {600, 300});
        viewport_->gameObject()->AddComponent<Image>();
        scroll_ = viewport_->gameObject()->AddComponent<HookedScroll>();
        content_ = RectTransform::Create("Content", viewport_->transform(), {1800, 300});
        // Anchoring and pivoting at the left middle makes the anchored x the distance from the
        // view's left edge to the content's left edge, which is the value the tests read through
        // x().
        content_->SetAnchors({0, 0.5f}, {0, 0.5f});
        content_->SetPivot({0, 0.5f});
        content_->SetAnchoredPosition({0, 0});
        scroll_->content = content_;
        scroll_->viewport = viewport_;
        scroll_->vertical = false;
        scroll_->onValueChanged.AddListener([this](Vector2 v) { reported_.push_back(v.x); });
        Frame();
    }
    void RunSeconds(float s) {
        // The tests count 60 frames to a second. Rounding keeps a product that falls just below a
        // whole number from losing a frame.
        for (int i = 0; i < static_cast<int>(std::lround(s * 60.0f)); ++i) Frame();
    }
    float x() const { return content_->anchoredPosition().x; }

    RectTransform* viewport_ = nullptr;
    RectTransform* content_ = nullptr;
    HookedScroll* scroll_ = nullptr;
    std::vector<float> reported_;
};

TEST_F(ScrollRectTest, NormalisedPositionMapsTheHiddenWidth) {
    EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.0f);
    // The hidden width is 1800 - 600 = 1200, and half of it lies to the left of the view.
    scroll_->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(x(), -600.0f);
    EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.5f);
    scroll_->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(x(), -1200.0f);
    Frame();
    ASSERT_FALSE(reported_.empty());
    EXPECT_FLOAT_EQ(reported_.back(), 1.0f);

    // Content narrower than the view, left of it: reads 1 (past the start), then springs back to
    // the view's left edge.
    content_->SetSizeDelta({400, 300});
    EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 1.0f);
    RunSeconds(1);
    EXPECT_NEAR(x(), 0.0f, 0.05f);
}

TEST_F(ScrollRectTest, ElasticViewSpringsBackFromPastTheEnd) {
    // The setter does not clamp: 1.2 * 1200 puts the content 240 past the end and leaves the way
    // back to the spring.
    scroll_->SetHorizontalNormalizedPosition(1.2f);
    EXPECT_FLOAT_EQ(x(), -1440.0f);
    float prev = x();
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_GE(x(), prev - 1e-3f) << "moves back towards the end only";
        EXPECT_LE(x(), -1200.0f + 1e-3f) << "never overshoots";
        prev = x();
    }
    EXPECT_NEAR(x(), -1200.0f, 0.5f);
    EXPECT_FLOAT_EQ(scroll_->velocity.x, 0.0f);
}

TEST_F(ScrollRectTest, ClampedViewStopsAtTheEndAtOnce) {
    scroll_->movementType = ScrollRect::MovementType::Clamped;
    scroll_->SetHorizontalNormalizedPosition(0.5f);
    // At this speed the remaining 600 units take about 0.12 seconds. The exact comparison after
    // three seconds requires the content to rest on the limit itself, not near it.
    scroll_->velocity = {-5000, 0};
    RunSeconds(3);
    EXPECT_FLOAT_EQ(x(), -1200.0f);
}

TEST_F(ScrollRectTest, InertiaDeceleratesByTheRatePerSecondInRealTime) {
    // Starting halfway leaves 600 units of room. The whole glide adds up to about 1000 / 2.0 =
    // 500, so the end of the content is not reached and does not disturb the measured decay.
    scroll_->SetHorizontalNormalizedPosition(0.5f);
    Time::timeScale = 0.0f;  // a paused game still scrolls
    scroll_->velocity = {-1000, 0};
    // The distance is checked with a tolerance of 8 because moving once per frame differs from the
    // integral by up to about half of (1000 - 135) / 60, or 7 units.
    RunSeconds(1);
    EXPECT_NEAR(scroll_->velocity.x, -135.0f, 0.5f) << "0.135 of the speed is left after a second";
    // Travelled about the integral of 1000 * 0.135^t over one second (432 units).
    EXPECT_NEAR(x() - (-600.0f), -432.0f, 8.0f);
    // The speed falls below one unit per second after about 3.5 seconds, so five in total are
    // enough. Its zero must also hold the content still afterwards.
    RunSeconds(4);
    EXPECT_FLOAT_EQ(scroll_->velocity.x, 0.0f) << "stops below one unit per second";
    const float rest = x();
    RunSeconds(1);
    EXPECT_FLOAT_EQ(x(), rest);

    // Without inertia a leftover velocity must be dropped at once and not kept for later: one
    // frame clears it and the content does not move.
    scroll_->inertia = false;
    scroll_->velocity = {-1000, 0};
    Frame();
    EXPECT_FLOAT_EQ(x(), rest);
    EXPECT_FLOAT_EQ(scroll_->velocity.x, 0.0f);
}

TEST_F(ScrollRectTest, DragMovesTheContentWithTheFingerAndFlings) {
    scroll_->SetHorizontalNormalizedPosition(0.5f);
    Frame();
    // Drops the reports caused by the jump to the middle, so the last check sees only those of the
    // drag and the fling.
    reported_.clear();
    Frame({Down(Center())});
    Frame({Move(Center() + Vector2{-10, 0})});  // reaches the drag threshold: the drag begins here
    EXPECT_EQ(scroll_->begins, 1);
    for (int i = 1; i <= 5; ++i) Frame({Move(Center() + Vector2{-10.0f - 40.0f * static_cast<float>(i), 0})});
    // The finger travelled 210, but the first 10 only started the drag, so the content follows by
    // 200.
    EXPECT_FLOAT_EQ(x(), -600.0f - 200.0f);
    EXPECT_LT(scroll_->velocity.x, -500.0f) << "40 units a frame is 2400 per second";
    // The release is at the place of the last move, so it adds no dragging of its own, and the
    // movement checked below comes from the velocity.
    Frame({Up(Center() + Vector2{-210, 0})});
    EXPECT_EQ(scroll_->ends, 1);
    const float released = x();
    Frame();
    EXPECT_LT(x(), released) << "keeps moving after release";
    ASSERT_FALSE(reported_.empty());
    EXPECT_GT(reported_.back(), 0.5f);
}

TEST_F(ScrollRectTest, DragPastTheStartStretchesLessThanTheFingerThenReturns) {
    Frame({Down(Center())});
    Frame({Move(Center() + Vector2{10, 0})});
    // The content is already at its start, so the whole 300 pulls it out of range, where it
    // follows only in part.
    Frame({Move(Center() + Vector2{310, 0})});
    EXPECT_GT(x(), 0.0f);
    EXPECT_LT(x(), 150.0f) << "rubber band: far less than the 300 dragged";
    Frame({Up(Center() + Vector2{310, 0})});
    RunSeconds(1);
    EXPECT_NEAR(x(), 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, SubclassHooksCanRefuseTheDrag) {
    scroll_->dragLock = true;
    Frame({Down(Center())});
    Frame({Move(Center() + Vector2{-100, 0})});
    // The second move matters: the first would only begin a drag, while this one would shift the
    // content by -100 if the hooks let it through.
    Frame({Move(Center() + Vector2{-200, 0})});
    Frame({Up(Center() + Vector2{-200, 0})});
    EXPECT_EQ(scroll_->begins, 0);
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

}  // namespace
}  // namespace engine
