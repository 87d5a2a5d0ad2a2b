#pragma once
#include "engine/core/Vector2.h"
#include "engine/input/Rect.h"

namespace engine {

/// The game's screen: its size in pixels, the safe area (the part not covered by notches and
/// rounded corners) and where it lies in the window's output (the board area may be letterboxed
/// inside a wider desktop window). Screen pixels are measured from the bottom-left corner, y up,
/// like Input's positions. Set by the UI system from the renderer each frame, or by tests and
/// headless runs; 1080 x 1920 until then.
class Screen {
public:
    static int width();
    static int height();
    /// The safe area in screen pixels; the whole screen unless set.
    static Rect safeArea();
    /// Dots per inch reported to the game (fixed on desktop).
    static float dpi();

    /// Changes the size; a safe area that was never set follows the full screen.
    static void SetResolution(int width, int height);
    static void SetSafeArea(const Rect& area);
    /// Back to "the whole screen".
    static void ResetSafeArea();
    /// Top-left corner of the screen inside the window's output, in output pixels.
    static void SetOutputOrigin(float x, float y);
    static Vector2 outputOrigin();
    /// A point in output pixels (origin top-left, y down) to screen pixels (origin bottom-left, y up).
    static Vector2 OutputToScreen(Vector2 outputPixel);
    /// Back to 1080 x 1920, full safe area, origin (0, 0).
    static void Reset();
};

}  // namespace engine
