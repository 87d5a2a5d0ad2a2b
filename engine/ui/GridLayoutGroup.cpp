/*
 * Places children in a grid with a set number of cells per row. The calculate passes report the
 * size of the whole block, and SetCells then derives each child's place on one axis from its
 * index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

namespace engine {

int GridLayoutGroup::Columns() const {
    const int n = static_cast<int>(rectChildren_.size());
    // With fewer children than constraintCount the block narrows to the cells in use, so alignment
    // works on what is there.
    return std::max(1, std::min(constraintCount, std::max(n, 1)));
}

int GridLayoutGroup::Rows() const {
    const int n = static_cast<int>(rectChildren_.size());
    const int columns = std::max(1, constraintCount);
    // Division rounded up: 5 children in rows of 2 give (5 + 1) / 2 = 3 rows, and no children give
    // 0.
    return (n + columns - 1) / columns;
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int columns = Columns();
    const float width = static_cast<float>(padding.horizontal()) + cellSize.x * static_cast<float>(columns) +
                        spacing.x * static_cast<float>(columns - 1);
    SetLayoutInputForAxis(width, width, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int rows = Rows();
    const float height = static_cast<float>(padding.vertical()) + cellSize.y * static_cast<float>(rows) +
                         spacing.y * static_cast<float>(std::max(rows - 1, 0));
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCells(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCells(1); }

void GridLayoutGroup::SetCells(int axis) {
    const int perRow = std::max(1, constraintCount);
    const int count = axis == 0 ? Columns() : Rows();
    const float cell = axis == 0 ? cellSize.x : cellSize.y;
    const float gap = axis == 0 ? spacing.x : spacing.y;
    const float required = cell * static_cast<float>(count) + gap * static_cast<float>(std::max(count - 1, 0));
    const float start = GetStartOffset(axis, required);
    for (std::size_t i = 0; i < rectChildren_.size(); ++i) {
        const int index = static_cast<int>(i);
        // With 3 cells per row, child 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1, counted from
        // 0.
        const int slot = axis == 0 ? index % perRow : index / perRow;
        SetChildAlongAxis(rectChildren_[i], axis, start + (cell + gap) * static_cast<float>(slot), cell);
    }
}

}  // namespace engine
