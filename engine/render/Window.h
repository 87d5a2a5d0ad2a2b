#pragma once
#include <string>

#include "engine/render/WindowOptions.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

/// The output the game draws into: an SDL window with a hardware renderer (software when none is
/// available), or, headless, a memory surface with SDL's software renderer. Starts SDL's video
/// subsystem (dummy driver when headless or without a display) and stops it when the last window
/// closes.
class Window {
public:
    /// Opens the output; check ok() (an error is logged when it fails).
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }
    /// True when the renderer is SDL's software renderer.
    bool software() const { return software_; }
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// The memory surface a headless renderer draws into (null with a window).
    SDL_Surface* surface() const { return surface_; }
    /// The renderer's output size in pixels.
    int width() const;
    int height() const;
    /// Shows the frame (headless: draws what SDL still holds). With a deferred present (see
    /// WindowOptions::deferPresent) the frame goes to the driver now and is shown by the next
    /// ShowPending.
    void Present();
    /// Shows a frame that Present handed to the driver and left waiting; call before anything of
    /// the next frame is drawn.
    void ShowPending();
    /// True when frames are shown one frame late, as ShowPending runs.
    bool defersPresent() const { return deferPresent_; }
    const WindowOptions& options() const { return options_; }
    /// Name of the SDL renderer in use ("software", "opengl", ...).
    std::string rendererName() const;

private:
    void SetUpDeferredPresent();
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool headless_ = false;
    bool software_ = false;
    bool videoStarted_ = false;
    bool deferPresent_ = false;
    bool pending_ = false;
    void (*glFlush_)() = nullptr;
};

}  // namespace engine
