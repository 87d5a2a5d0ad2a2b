// The snap scroll view: its item positions, and the shipped demo scene under a finger.
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "game/metagame/uiframework/SnapScrollView.h"
#include "tests/game/metagame/MetagameWorld.h"

using Moravel::UI::SnapScrollView;

namespace {

class SnapScrollViewTest : public MetagameWorld {
protected:
    /// The positions of a view `viewWidth` wide over content `contentWidth` wide, items
    /// `itemWidth` wide with `spacing` between them (laid out in code: this is arithmetic).
    SnapScrollView* Layout(float viewWidth, float contentWidth, float itemWidth, float spacing) {
        auto* canvas = engine::RectTransform::Create("Canvas", nullptr, {1080, 1920})->gameObject();
        canvas->AddComponent<engine::Canvas>();
        auto* view = engine::RectTransform::Create("View", canvas->transform(), {viewWidth, 300});
        view->gameObject()->SetActive(false);
        auto* content = engine::RectTransform::Create("Content", view->transform(), {contentWidth, 300});
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        auto* hlg = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        hlg->spacing = spacing;
        hlg->childControlWidth = hlg->childControlHeight = false;
        hlg->childForceExpandWidth = hlg->childForceExpandHeight = false;
        auto* item = engine::RectTransform::Create("Item", content->transform(), {itemWidth, 300});
        auto* sv = view->gameObject()->AddComponent<SnapScrollView>();
        sv->content = engine::Handle<engine::RectTransform>(content);
        sv->HLG_Contents = engine::Handle<engine::HorizontalLayoutGroup>(hlg);
        sv->RTF_Item = engine::Handle<engine::RectTransform>(item);
        sv->vertical = false;
        view->gameObject()->SetActive(true);
        engine.RunFrames(1);
        return sv;
    }

    /// The shipped demo, loaded and started.
    SnapScrollView* Demo() {
        if (!LoadScene("SnapScrollDemo")) return nullptr;
        engine.RunFrames(2);
        auto* sv = Find<SnapScrollView>("SnapScrollDemo", "DemoCanvas", "Pages");
        if (sv) sv->OnEndedScrollEvent.AddListener([this] { ++ended; });
        if (sv) sv->OnBeginScrollEvent.AddListener([this] { ++began; });
        return sv;
    }

    /// A finger drags across the view by `dx` pixels in `frames` frames, waits `holdFrames` and lifts.
    void Drag(SnapScrollView* sv, float dx, int frames, int holdFrames) {
        const engine::Vector2 from = Middle(sv->gameObject());
        std::vector<Touch> touches{{1, "down", from}};
        for (int i = 1; i <= frames; ++i) touches.push_back({1 + i, "move", {from.x + dx * i / frames, from.y}});
        touches.push_back({2 + frames + holdFrames, "up", {from.x + dx, from.y}});
        Play(touches);
        engine.RunFrames(2 + frames + holdFrames);
    }

    int ended = 0;
    int began = 0;
};

}  // namespace

TEST_F(SnapScrollViewTest, ItemPositionsFollowTheContentWidthAndAreNotClamped) {
    SnapScrollView* sv = Layout(600, 1300, 400, 20);
    EXPECT_TRUE(sv->IsInited());
    EXPECT_FLOAT_EQ(sv->padding(), 100);
    EXPECT_FLOAT_EQ(sv->spacing(), 20);
    ASSERT_EQ(sv->ItemNormals().size(), 3u);  // 1,260 is not below 1,200
    EXPECT_FLOAT_EQ(sv->ItemNormals()[0], 0.0f);
    EXPECT_FLOAT_EQ(sv->ItemNormals()[1], 0.6f);
    EXPECT_FLOAT_EQ(sv->ItemNormals()[2], 1.2f);

    sv->GoItemPos(5, false);
    sv->GoItemPos(-1, true);
    sv->GoItemPos(3, true);
    engine.RunFrames(1);
    EXPECT_EQ(sv->ItemIndex(), 0);  // an index outside the list does nothing
    sv->GoItemPos(1, true);
    EXPECT_EQ(sv->ItemIndex(), 1);
    EXPECT_NEAR(sv->horizontalNormalizedPosition(), 0.6f, 1e-4);
    sv->GoItemPos(2, true);
    EXPECT_EQ(sv->ItemIndex(), 2);
}

TEST_F(SnapScrollViewTest, AViewWithoutItemsHasNowhereToSettle) {
    SnapScrollView* sv = Layout(600, 150, 200, 0);  // the content (150) is narrower than its padding (200)
    EXPECT_TRUE(sv->ItemNormals().empty());
    sv->velocity = {5, 0};
    engine::PointerEventData e;
    sv->OnEndDrag(e);
    EXPECT_FALSE(sv->snapping());
    engine.RunFrames(30);
    EXPECT_EQ(sv->ItemIndex(), 0);
}

TEST_F(SnapScrollViewTest, TheShippedDemoRestsOnFivePages) {
    SnapScrollView* sv = Demo();
    ASSERT_NE(sv, nullptr);
    EXPECT_FLOAT_EQ(sv->itemWidth(), 760);
    EXPECT_FLOAT_EQ(sv->padding(), 40);
    const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 1};
    ASSERT_EQ(sv->ItemNormals().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(sv->ItemNormals()[i], expected[i], 1e-5);
    engine.RunFrames(30);
    EXPECT_EQ(ended, 0);  // at rest on the first page: no snap by itself
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SnapScrollViewTest, ASlowDragSettlesOnTheNearestPageWhenLetGo) {
    SnapScrollView* sv = Demo();
    ASSERT_NE(sv, nullptr);
    Drag(sv, -500, 40, 10);  // 500 of 3,200 units: nearer the second page than the first
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(sv->snapping());  // let go slowly: the snap starts at once
    EXPECT_EQ(sv->ItemIndex(), 1);
    engine.RunFor(0.4f);
    EXPECT_FALSE(sv->snapping());
    EXPECT_NEAR(sv->horizontalNormalizedPosition(), 0.25f, 1e-4);
    engine.RunFrames(30);
    EXPECT_EQ(ended, 1);  // once, even though settling moved the content one last time
}

TEST_F(SnapScrollViewTest, AFlingGlidesOnThenSettlesOnAPageOnceItHasSlowedDown) {
    SnapScrollView* sv = Demo();
    ASSERT_NE(sv, nullptr);
    Drag(sv, -600, 4, 0);
    EXPECT_FALSE(sv->snapping());  // too fast to snap on release
    EXPECT_LT(sv->velocity.x, -1000.0f);
    float lastSpeed = -sv->velocity.x;
    int frames = 0;
    while (!sv->snapping() && frames++ < 600) {
        engine.RunFrames(1);
        if (!sv->snapping()) lastSpeed = -sv->velocity.x;
    }
    ASSERT_TRUE(sv->snapping());
    EXPECT_LE(lastSpeed, 300.0f * 1.2f);  // it snapped as the speed came down to the limit
    engine.RunFor(0.5f);
    EXPECT_FALSE(sv->snapping());
    const float at = sv->horizontalNormalizedPosition();
    EXPECT_NEAR(at, sv->ItemNormals()[static_cast<std::size_t>(sv->ItemIndex())], 1e-4);
    EXPECT_GE(sv->ItemIndex(), 1);
    engine.RunFrames(30);
    EXPECT_EQ(ended, 1);
}

TEST_F(SnapScrollViewTest, OnlyAReleaseSlowerThanTenSnapsAtOnce) {
    const struct {
        float velocity;
        bool snapsAtOnce;
    } cases[] = {{9.9f, true}, {-10.0f, true}, {0.0f, true}, {10.0f, false}, {-10.5f, false}, {500.0f, false}};
    for (const auto& c : cases) {
        SnapScrollView* sv = Layout(600, 1300, 400, 20);
        sv->SetHorizontalNormalizedPosition(0.3f);
        sv->velocity = {c.velocity, 0};
        engine::PointerEventData e;
        sv->OnEndDrag(e);
        EXPECT_EQ(sv->snapping(), c.snapsAtOnce) << c.velocity;
    }
}

TEST_F(SnapScrollViewTest, ALockedViewIgnoresDrags) {
    SnapScrollView* sv = Demo();
    ASSERT_NE(sv, nullptr);
    sv->DragLock = true;
    Drag(sv, -500, 20, 5);
    engine.RunFrames(30);
    EXPECT_EQ(began, 0);
    EXPECT_NEAR(sv->horizontalNormalizedPosition(), 0.0f, 1e-5);
    EXPECT_EQ(ended, 0);
}

TEST_F(SnapScrollViewTest, GoingToAPageGlidesFromThePageItWasLastAt) {
    SnapScrollView* sv = Demo();
    ASSERT_NE(sv, nullptr);
    sv->GoItemPos(3, false);
    engine.RunFor(0.1f);
    const float mid = sv->horizontalNormalizedPosition();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.75f);
    EXPECT_EQ(sv->ItemIndex(), 0);  // set when the glide ends
    engine.RunFor(0.3f);
    EXPECT_NEAR(sv->horizontalNormalizedPosition(), 0.75f, 1e-4);
    EXPECT_EQ(sv->ItemIndex(), 3);
    engine.RunFrames(30);
    EXPECT_EQ(ended, 0);  // a glide to a page is not the end of a scroll
    EXPECT_FALSE(sv->snapping());
}
