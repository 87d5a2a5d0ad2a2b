#pragma once
#include <string>

#include "engine/core/Color.h"

namespace engine {

/// How the render system opens its output.
struct WindowOptions {
    std::string title = "Pegfall";
    /// Output size in pixels (phone portrait by default).
    int width = 540;
    int height = 960;
    /// No window: SDL's dummy video driver and a software renderer drawing into memory. Chosen
    /// automatically on a desktop without a display.
    bool headless = false;
    bool resizable = true;
    bool vsync = true;
    /// Where the OpenGL driver draws on the CPU (Mesa's llvmpipe, as in a virtual machine or
    /// under Xvfb): each frame is handed to the driver when it is drawn and shown when the next
    /// one starts drawing, so the driver's threads rasterise it while the game computes the next.
    bool deferPresent = true;
    /// Use SDL's software renderer even in a window (slow; for comparisons).
    bool forceSoftware = false;
    /// Colour of the bars around the 9:16 board when the window has another shape.
    Color letterboxColor = Color::black();
};

}  // namespace engine
