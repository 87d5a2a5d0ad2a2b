#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/IEngineSystem.h"
#include "engine/render/DrawPasses.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Texture2D.h"
#include "engine/render/WindowOptions.h"

namespace engine {

class Engine;
class Window;
class Renderer2D;
class Camera;

/// The engine's rendering: owns the output (Window) and the Renderer2D, moves the world camera
/// from the live VirtualCamera after LateUpdate, and draws each frame in OnRender:
/// clear (letterbox colour), then every DrawPasses pass in order (the world pass at
/// DrawPassOrder::World draws each camera's view with its renderers sorted, the UI module's pass at
/// DrawPassOrder::UI, the debug pass at DrawPassOrder::Debug), then serves screen captures and
/// screenshots, then presents.
///
/// It decides Engine::SetRenderEnabled every frame: windowed, always; headless, only for frames a
/// capture or screenshot needs (or always after SetRenderEveryFrame(true)).
class RenderSystem : public IEngineSystem {
public:
    /// Runs after the other systems' hooks of each phase.
    static constexpr int kOrder = 900;

    /// Opens the output and hands the system to `engine`. nullptr (error logged) when no output
    /// could be opened; the game then runs without drawing.
    static RenderSystem* Install(Engine& engine, const WindowOptions& options = {});
    /// The installed system, or nullptr.
    static RenderSystem* Current();

    RenderSystem(Engine& engine, const WindowOptions& options);
    ~RenderSystem() override;

    bool ok() const;
    bool headless() const;
    Window& window() { return *window_; }
    Renderer2D& renderer() { return *renderer_; }

    void SetRenderEveryFrame(bool on) { everyFrame_ = on; }
    bool renderEveryFrame() const { return everyFrame_; }
    /// Whether a screenshot or frame capture wants the frame now being run.
    static bool IsCaptureDue();

    void OnLateUpdate() override;
    void OnRender() override;
    void OnEndOfFrame() override;

    /// Draws and presents one frame now (tools and tests outside the frame loop).
    void RenderFrame();
    /// Draws what `camera` sees into `view` (pixels of the current target) with the sorted renderers.
    static void DrawCamera(Renderer2D& renderer, const Camera& camera, const ScreenRect& view);
    /// Renders `camera` alone into an offscreen picture of width x height (the view fills it, so the
    /// width shown follows that aspect), RGBA32, bottom-left origin; empty on failure.
    Texture2D RenderCameraToTexture(const Camera& camera, int width, int height);

    /// Frames drawn so far.
    int64_t framesDrawn() const { return frames_; }

private:
    void UpdateCameras();

    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer2D> renderer_;
    ScopedDrawPass worldPass_;
    ScopedDrawPass debugPass_;
    bool everyFrame_ = false;
    int64_t frames_ = 0;
};

}  // namespace engine
