#pragma once

namespace engine {

/// The few facts about the device's display that differ between desktop and phone builds.
/// Everything desktop-only (environment variables, forcing a video driver) stays behind this seam so
/// the rest of the render module builds unchanged for Android and iOS through SDL2.
class DisplayPlatform {
public:
    /// True on desktop builds (Linux, Windows, macOS).
    static bool IsDesktop();
    /// Whether a display server can be reached (desktop: DISPLAY or WAYLAND_DISPLAY set, or SDL's
    /// driver chosen explicitly; phones: always).
    static bool HasDisplay();
    /// Makes SDL use its dummy video driver (no window system) unless a driver was chosen
    /// explicitly through SDL_VIDEODRIVER. Call before the video subsystem starts.
    static void SelectHeadlessDriver();
    /// Undoes SelectHeadlessDriver so that a later window uses the real display (the video
    /// subsystem must have stopped in between for the choice to change).
    static void ReleaseHeadlessDriver();
    /// Whether the window should fill the screen (phones) rather than take the asked size.
    static bool PrefersFullscreen();
};

}  // namespace engine
