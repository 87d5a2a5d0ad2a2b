#pragma once

namespace engine {

/// Where text sits in its rectangle, or how a layout group aligns its children: three rows
/// (upper, middle, lower) of three columns (left, center, right).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

/// 0 (left), 0.5 or 1 (right) for the column of `a`.
inline float HorizontalAlignmentOf(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
/// 0 (upper), 0.5 or 1 (lower) for the row of `a`, measured downwards from the top.
inline float VerticalAlignmentOf(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
