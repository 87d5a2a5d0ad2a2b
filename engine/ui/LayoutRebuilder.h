#pragma once

namespace engine {

class RectTransform;
class Transform;

/// Runs layout passes. The UI system lays out every canvas each frame before drawing; call
/// ForceRebuildLayoutImmediate when code needs the result at once (a content's width right after
/// adding items).
class LayoutRebuilder {
public:
    /// Lays out `root`'s subtree now: sizes are gathered children first, then rectangles are set
    /// parents first, widths before heights.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    /// Lays out every independent layout under `root` (its own subtree included).
    static void RebuildAllUnder(Transform* root);
};

}  // namespace engine
