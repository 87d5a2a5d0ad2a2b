/*
 * Runs the output side of a frame. The late update hook sizes and moves the cameras and decides
 * whether the frame is drawn at all; the render hook then runs the registered draw passes, serves
 * captures and presents. The world and debug passes are registered by the constructor and removed
 * by the destructor, and DrawCamera is shared by the world pass and the offscreen path. An
 * instance whose window failed to open has no renderer, so the hooks that draw test ok() first.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Window.h"

namespace engine {
namespace {
// Set by a constructor that succeeds. The destructor clears it only if it still points to itself,
// so destroying an older system leaves a newer one current.
RenderSystem* gCurrent = nullptr;
}

RenderSystem* RenderSystem::Install(Engine& engine, const WindowOptions& options) {
    auto sys = std::make_unique<RenderSystem>(engine, options);
    if (!sys->ok()) {
        Debug::LogError("[RenderSystem] no output could be opened; running without drawing");
        return nullptr;
    }
    // Taken before the move, which leaves sys null. From here on the engine owns the system.
    RenderSystem* raw = sys.get();
    engine.AdoptSystem(std::move(sys), kOrder);
    return raw;
}

RenderSystem* RenderSystem::Current() { return gCurrent; }

RenderSystem::RenderSystem(Engine& engine, const WindowOptions& options)
    : engine_(engine), window_(std::make_unique<Window>(options)) {
    // Leaves renderer_ null, no pass registered and gCurrent untouched, which Install sees through
    // ok().
    if (!window_->ok()) return;
    renderer_ = std::make_unique<Renderer2D>(window_->sdlRenderer(), window_->surface());
    everyFrame_ = !window_->headless();
    Camera::SetOutputSize(window_->width(), window_->height());
    // Captures nothing, so the pass holds no pointer to this system.
    worldPass_ = ScopedDrawPass(DrawPassOrder::World, "world", [](Renderer2D& r) {
        for (Camera* cam : Camera::allCameras()) DrawCamera(r, *cam, cam->pixelRect());
    });
    debugPass_ = ScopedDrawPass(DrawPassOrder::Debug, "debug", [](Renderer2D& r) {
        if (!DebugDraw::enabled()) return;
        if (Camera* cam = Camera::main()) DebugDraw::DrawQueued(r, *cam);
    });
    gCurrent = this;
    Debug::Log("[RenderSystem] " + std::string(window_->headless() ? "headless" : "window") + " " +
               std::to_string(window_->width()) + "x" + std::to_string(window_->height()) + ", renderer " +
               window_->rendererName());
}

RenderSystem::~RenderSystem() {
    // Passes go before the renderer they draw with, and the renderer before the window whose SDL
    // renderer it was built on.
    if (gCurrent == this) gCurrent = nullptr;
    worldPass_.Reset();
    debugPass_.Reset();
    renderer_.reset();
    window_.reset();
}

bool RenderSystem::ok() const { return window_ && window_->ok() && renderer_; }
bool RenderSystem::headless() const { return window_ && window_->headless(); }

bool RenderSystem::IsCaptureDue() { return Screenshot::IsCaptureDue() || ScreenCapture::HasRequests(); }

void RenderSystem::UpdateCameras() {
    // The size comes first, so a resized window is known before the virtual camera is applied.
    Camera::SetOutputSize(window_->width(), window_->height());
    if (VirtualCamera* vc = VirtualCamera::Live()) {
        if (Camera* cam = Camera::main()) vc->Apply(*cam, Time::deltaTime);
    }
}

void RenderSystem::OnLateUpdate() {
    if (!ok()) return;
    // Done even when the frame will not be drawn, so camera movement keeps pace with game time in
    // headless runs.
    UpdateCameras();
    engine_.SetRenderEnabled(everyFrame_ || IsCaptureDue());
}

void RenderSystem::OnRender() {
    if (!ok()) return;
    RenderFrame();
}

// Also drops shapes the debug pass left undrawn because drawing was disabled or there was no main
// camera.
void RenderSystem::OnEndOfFrame() { DebugDraw::ClearQueued(); }

void RenderSystem::RenderFrame() {
    if (!ok()) return;
    Renderer2D& r = *renderer_;
    window_->ShowPending();
    const int w = window_->width(), h = window_->height();
    Camera::SetOutputSize(w, h);
    r.BeginFrame();
    r.SetViewport(Letterbox::Fit(w, h));
    r.Clear(window_->options().letterboxColor);
    DrawPasses::RunAll(r);
    // Batched drawing must reach the target before captures read it, and they must read before
    // Present, after which SDL no longer guarantees the back buffer's content.
    r.Flush();
    ScreenCapture::ServeRequests(r);
    Screenshot::Serve(r);
    window_->Present();
    ++frames_;
}

void RenderSystem::DrawCamera(Renderer2D& r, const Camera& camera, const ScreenRect& view) {
    // Filled before the camera transform is pushed, since view is in pixels. With Nothing, earlier
    // drawing stays visible underneath.
    if (camera.clearFlags == CameraClearFlags::SolidColor) r.FillRect(view, camera.backgroundColor);
    r.PushClipRect(view);
    r.PushTransform(camera.WorldToPixelMatrix(view));
    for (Renderer* rend : Renderer::CollectForDrawing(static_cast<uint32_t>(camera.cullingMask.value))) rend->Draw(r);
    r.PopTransform();
    r.PopClipRect();
    r.Flush();
}

Texture2D RenderSystem::RenderCameraToTexture(const Camera& camera, int width, int height) {
    if (!ok() || width <= 0 || height <= 0) return {};
    SDL_Renderer* sdl = window_->sdlRenderer();
    Renderer2D& r = *renderer_;
    // Sends waiting draws to the old target before switching.
    r.Flush();
    SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        Debug::LogError(std::string("[RenderSystem] cannot make a render target: ") + SDL_GetError());
        return {};
    }
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, target);
    r.ResetState();
    // A new target texture has undefined content; this also gives a camera that clears nothing a
    // black background.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    DrawCamera(r, camera, ScreenRect{0, 0, static_cast<float>(width), static_cast<float>(height)});
    r.Flush();
    // Four bytes per pixel without row padding: 200 x 100 takes 80,000 bytes, with a pitch of 800.
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    SDL_Rect rect{0, 0, width, height};
    bool read = SDL_RenderReadPixels(sdl, &rect, SDL_PIXELFORMAT_RGBA32, rows.data(), width * 4) == 0;
    // The previous target is restored before the texture is destroyed and on both outcomes of the
    // read.
    SDL_SetRenderTarget(sdl, previous);
    SDL_DestroyTexture(target);
    r.ResetState();
    if (!read) {
        Debug::LogError(std::string("[RenderSystem] cannot read the render target: ") + SDL_GetError());
        return {};
    }
    return Texture2D::FromTopDownRows(width, height, TextureFormat::RGBA32, rows.data());
}

}  // namespace engine
