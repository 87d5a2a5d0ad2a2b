/*
 * Builds rows, a nested column and a grid of rectangles under a canvas, runs a layout pass and
 * compares where the children end up. The fixture supplies a 500 x 100 row with a horizontal
 * group, and each test sets the options and adds children before it forces a rebuild or runs a
 * frame. Positions are measured between world corners, so the expected numbers do not depend on
 * the anchors or pivots the children have.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

using testing::UiFixture;

class LayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = MakeCanvas("Canvas");
        row_ = RectTransform::Create("Row", canvas_->transform(), {500, 100});
        group_ = row_->gameObject()->AddComponent<HorizontalLayoutGroup>();
    }
    // Children are laid out in the order they are created, so the order of the calls decides which
    // offset belongs to which child.
    RectTransform* Child(const std::string& name, Vector2 size) {
        RectTransform* c = RectTransform::Create(name, row_->transform(), size);
        c->SetAnchoredPosition({999, 999});  // the group must overwrite this
        return c;
    }
    // Left edge and bottom edge of a child relative to the row's top-left corner (y down).
    Vector2 Offset(const RectTransform* c) const {
        // Corner 0 is the bottom left and corner 1 the top left. World y grows upwards, so the
        // row's top minus the child's top gives a distance that grows downwards.
        const auto rowCorners = row_->GetWorldCorners();
        const auto cc = c->GetWorldCorners();
        return {cc[0].x - rowCorners[1].x, rowCorners[1].y - cc[1].y};
    }
    Canvas* canvas_ = nullptr;
    RectTransform* row_ = nullptr;
    HorizontalLayoutGroup* group_ = nullptr;
};

struct RowCase {
    const char* name;
    // The bare true and false values in the table follow this order: control then expand for the
    // width, and the same for the height.
    bool controlWidth, forceExpandWidth, controlHeight, forceExpandHeight;
    TextAnchor alignment;
    // Expected left offsets, widths and top offsets of the three children (40, 60, 80 wide; 20, 30, 40 high).
    float x[3], w[3], top[3], h[3];
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would add a second Test base.
class RowTable : public LayoutTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowTable, PlacesChildrenWithSpacingPaddingAndAlignment) {
    const RowCase& c = GetParam();
    group_->spacing = 10;
    // Left, right, top, bottom: this leaves 500 - 5 - 15 = 480 across and 100 - 8 - 2 = 90 down.
    // The uneven values make a mixed-up side show in the offsets.
    group_->padding = {5, 15, 8, 2};
    group_->childAlignment = c.alignment;
    group_->childControlWidth = c.controlWidth;
    group_->childForceExpandWidth = c.forceExpandWidth;
    group_->childControlHeight = c.controlHeight;
    group_->childForceExpandHeight = c.forceExpandHeight;
    RectTransform* kids[3] = {Child("A", {40, 20}), Child("B", {60, 30}), Child("C", {80, 40})};
    for (RectTransform* k : kids) {  // preferred sizes for the controlled cases
        auto* le = k->gameObject()->AddComponent<LayoutElement>();
        // Read before the rebuild, while sizeDelta still holds the size given to Child; a group
        // that controls sizes overwrites it.
        le->preferredWidthValue = k->sizeDelta().x;
        le->preferredHeightValue = k->sizeDelta().y;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(row_);
    // For MiddleCenter the row has 480 - 200 = 280 to spare, so A starts at 5 + 140 = 145, and its
    // top is at 8 + (90 - 20) / 2 = 43. When expanding, each cell gains 280 / 3, which puts B at 5
    // + 40 + 93.33 + 10 = 148.33.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vector2 o = Offset(kids[i]);
        EXPECT_NEAR(o.x, c.x[i], 1e-3);
        EXPECT_NEAR(kids[i]->rect().width, c.w[i], 1e-3);
        EXPECT_NEAR(o.y, c.top[i], 1e-3);
        EXPECT_NEAR(kids[i]->rect().height, c.h[i], 1e-3);
    }
    // The preferred width is 220 in every case: neither alignment, control nor expansion may
    // change it.
    EXPECT_FLOAT_EQ(group_->preferredWidth(), 5 + 40 + 10 + 60 + 10 + 80 + 15);
}

// Row 500 wide, 100 high; inner width 480, inner height 90; children 40 + 60 + 80 + 2 * 10 = 200.
INSTANTIATE_TEST_SUITE_P(
    Table, RowTable,
    ::testing::Values(
        RowCase{"OwnSizesUpperLeft", false, false, false, false, TextAnchor::UpperLeft,
                {5, 55, 125}, {40, 60, 80}, {8, 8, 8}, {20, 30, 40}},
        RowCase{"OwnSizesMiddleCenter", false, false, false, false, TextAnchor::MiddleCenter,
                {145, 195, 265}, {40, 60, 80}, {43, 38, 33}, {20, 30, 40}},
        RowCase{"OwnSizesLowerRight", false, false, false, false, TextAnchor::LowerRight,
                {285, 335, 405}, {40, 60, 80}, {78, 68, 58}, {20, 30, 40}},
        // Force expand without control: each child gets a cell of 40 + 280 / 3 but keeps its width.
        RowCase{"ExpandCellsOwnWidths", false, true, false, false, TextAnchor::UpperLeft,
                {5, 5 + 40 + 280.0f / 3 + 10, 5 + 100 + 2 * 280.0f / 3 + 20}, {40, 60, 80}, {8, 8, 8}, {20, 30, 40}},
        RowCase{"ControlAndExpand", true, true, true, true, TextAnchor::UpperLeft,
                {5, 5 + 40 + 280.0f / 3 + 10, 5 + 100 + 2 * 280.0f / 3 + 20},
                {40 + 280.0f / 3, 60 + 280.0f / 3, 80 + 280.0f / 3}, {8, 8, 8}, {90, 90, 90}},
        RowCase{"ControlNoExpand", true, false, true, false, TextAnchor::MiddleCenter,
                {145, 195, 265}, {40, 60, 80}, {43, 38, 33}, {20, 30, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ContentSizeFitterGrowsWithItsItemsAndSkipsIgnoredOnes) {
    // With control off the items keep their own 400 x 100, so the fitted width depends on their
    // sizes alone and no LayoutElement is needed for them.
    group_->childControlWidth = group_->childControlHeight = false;
    group_->childForceExpandWidth = group_->childForceExpandHeight = false;
    group_->spacing = 20;
    auto* fitter = row_->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) Child("Item" + std::to_string(i), {400, 100});
    RectTransform* ignored = Child("Badge", {50, 50});
    // The badge stays among the row's children but must add neither its width nor a gap. Its
    // untouched (999, 999) position, checked below, shows that the group did not place it.
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row_);
    // The fitter replaces the initial width of 500 with 1240, three items and the two gaps between
    // them.
    EXPECT_FLOAT_EQ(row_->rect().width, 3 * 400 + 2 * 20);
    EXPECT_EQ(ignored->anchoredPosition(), (Vector2{999, 999}));
    // An inactive child takes no room; the UI system relays out every frame.
    row_->transform()->GetChild(2)->gameObject()->SetActive(false);
    // No rebuild is forced here, so the frame itself has to notice the change. Child 2 is the
    // third item, and its gap goes with it: 840 remain.
    Frame();
    EXPECT_FLOAT_EQ(row_->rect().width, 2 * 400 + 20);
}

TEST_F(LayoutTest, NestedColumnIsLaidOutInsideTheRow) {
    group_->childControlWidth = group_->childControlHeight = true;
    // The column starts with no size, so the 500 expected below can only come from the row. The
    // row's expand flags are not set in this test, so that result rests on their defaults.
    RectTransform* column = Child("Column", {0, 0});
    auto* vlg = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    vlg->spacing = 4;
    vlg->childControlWidth = vlg->childControlHeight = true;
    vlg->childForceExpandWidth = vlg->childForceExpandHeight = true;
    RectTransform* a = RectTransform::Create("A", column->transform(), {10, 10});
    RectTransform* b = RectTransform::Create("B", column->transform(), {10, 10});
    // One frame must settle both levels: the row gives the column its size, and the column then
    // divides that size between a and b.
    Frame();
    EXPECT_FLOAT_EQ(column->rect().width, 500);
    EXPECT_FLOAT_EQ(a->rect().width, 500);
    // The column is 100 high, so each child gets (100 - 4) / 2 = 48. The corner checks below
    // confirm that 48 + 4 + 48 reaches from the row's top to its bottom.
    EXPECT_FLOAT_EQ(a->rect().height, 48);
    EXPECT_FLOAT_EQ(b->GetWorldCorners()[0].y, row_->GetWorldCorners()[0].y);
    EXPECT_FLOAT_EQ(a->GetWorldCorners()[1].y, row_->GetWorldCorners()[1].y);
}

}  // namespace
}  // namespace engine

namespace engine {

TEST_F(LayoutTest, AGridFillsRowsOfEqualCellsAndCentresTheBlock) {
    RectTransform* box = RectTransform::Create("Grid", canvas_->transform(), {500, 400});
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {20, 10};
    // Four columns would fit, as 4 * 100 + 3 * 20 = 460 is below 500, so getting three shows that
    // the count sets the limit. Seven cells then fill rows of 3, 3 and 1.
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) {
        cells.push_back(RectTransform::Create("C" + std::to_string(i), box->transform(), {10, 10}));
        cells.back()->SetAnchoredPosition({999, 999});  // the grid must overwrite this
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    // Three columns of 100 with 20 between (340 of 500: 80 either side); three rows of 80 with 10
    // between (260 of 400: 70 above).
    const auto boxCorners = box->GetWorldCorners();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(cells[i]->sizeDelta().x, 100.0f);
        EXPECT_FLOAT_EQ(cells[i]->sizeDelta().y, 80.0f);
        const auto cc = cells[i]->GetWorldCorners();
        // The steps are a cell plus a gap: 120 across and 90 down. Cell 5 is in column 2 of row 1,
        // at 80 + 240 = 320 and 70 + 90 = 160. Cell 6 is alone in its row yet still starts at 80,
        // because the block is centred as a whole and not row by row.
        EXPECT_NEAR(cc[0].x - boxCorners[1].x, 80.0f + 120.0f * static_cast<float>(i % 3), 0.01f);
        EXPECT_NEAR(boxCorners[1].y - cc[1].y, 70.0f + 90.0f * static_cast<float>(i / 3), 0.01f);
    }
    // The preferred size covers the cells and gaps only, not the free space around the centred
    // block.
    EXPECT_FLOAT_EQ(grid->preferredWidth(), 340.0f);
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 260.0f);
}

}  // namespace engine
