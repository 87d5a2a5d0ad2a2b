#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

/// A grid of equal cells: children fill rows of `constraintCount` cells left to right, rows top
/// to bottom, each child sized to `cellSize`, with `spacing` between cells. The block of cells
/// sits inside the padded rectangle as childAlignment says.
class GridLayoutGroup : public LayoutGroup {
public:
    std::string TypeName() const override { return "GridLayoutGroup"; }

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    /// Cells per row (1 or more).
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    int Columns() const;
    int Rows() const;
    void SetCells(int axis);
};

}  // namespace engine
