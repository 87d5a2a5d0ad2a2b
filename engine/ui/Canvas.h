#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

/// The root of a UI: a screen-space overlay drawn over the world. A root canvas covers the whole
/// screen: its RectTransform is sized to the screen divided by the scale factor (from a
/// CanvasScaler on the same object, 1 without one) and its Transform maps canvas units to screen
/// pixels, so the world coordinates of every element below are screen pixels (origin bottom-left,
/// y up). Canvases draw in ascending sortingOrder (equal orders in the order they were enabled),
/// later ones on top; the UI input dispatcher hits them in the reverse order.
///
/// A canvas nested inside another is part of it, unless overrideSorting is set: then its subtree
/// is drawn and hit with its own sortingOrder.
class Canvas : public Component {
public:
    std::string TypeName() const override { return "Canvas"; }

    int sortingOrder = 0;
    bool overrideSorting = false;

    /// Canvas units per screen pixel inverse: screen pixels = canvas units * scaleFactor.
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    /// The canvas whose sorting this canvas's subtree follows (itself when root or overriding).
    Canvas* sortingCanvas();
    /// The root canvas above (or this).
    Canvas* rootCanvas();

    /// Sizes a root canvas to the screen and applies the scale factor.
    void FitToScreen();

    /// Every enabled canvas that sorts on its own (roots and overriding nested ones), in draw order.
    static std::vector<Canvas*> SortedCanvases();
    /// Fits every root canvas to the screen, rebuilds every layout and writes every rectangle into
    /// its Transform (what the UI system does each frame; for tests and tools).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1.0f;
    int enableSerial_ = 0;
};

}  // namespace engine
