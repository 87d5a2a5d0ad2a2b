/*
 * Opens the output through SDL, either a window or a memory surface, and shows finished frames on
 * it. The constructor settles the mode first, then starts video, then creates the target and its
 * renderer; a failure on the way is logged and leaves the renderer null, which turns drawing calls
 * here into no-ops. Where OpenGL runs on the CPU, Present only hands the frame over, and
 * ShowPending must run before the next frame draws.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/render/DisplayPlatform.h"

namespace engine {

Window::Window(const WindowOptions& options) : options_(options) {
    options_.width = std::clamp(options_.width, 1, 16384);
    options_.height = std::clamp(options_.height, 1, 16384);
    headless_ = options_.headless || !DisplayPlatform::HasDisplay();
    if (headless_ && !options_.headless) {
        Debug::Log("[Window] no display found: drawing headless");
    }
    // The driver has to be settled before SDL_InitSubSystem, since SDL picks its video driver
    // there.
    if (headless_) DisplayPlatform::SelectHeadlessDriver();
    else DisplayPlatform::ReleaseHeadlessDriver();
    // SDL reads this hint when a texture is created, so it is set before there can be a renderer
    // to create one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError(std::string("[Window] SDL video could not start: ") + SDL_GetError());
        return;
    }
    // Remembered so the destructor gives back only a start that succeeded. SDL counts the starts
    // of a subsystem, so other windows keep video running.
    videoStarted_ = true;

    if (headless_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            Debug::LogError(std::string("[Window] cannot make the headless surface: ") + SDL_GetError());
            return;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        software_ = true;
    } else {
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (DisplayPlatform::PrefersFullscreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, flags);
        if (!window_) {
            Debug::LogError(std::string("[Window] cannot open the window: ") + SDL_GetError());
            return;
        }
        if (!options_.forceSoftware) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
            if (options_.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
            renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        }
        // Reached with no renderer either because software was asked for or because the
        // accelerated one could not be made.
        if (!renderer_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_) {
            SDL_RendererInfo info;
            // Asks the renderer itself instead of trusting the flags requested; if the query
            // fails, it counts as hardware.
            software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        }
    }
    if (!renderer_) {
        Debug::LogError(std::string("[Window] cannot make a renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!headless_ && !software_ && options_.deferPresent) SetUpDeferredPresent();
}

namespace {

// True when the current OpenGL context rasterises on the CPU.
bool CpuRasterisedGl() {
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so the engine needs no direct link to an OpenGL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    // Matches a part of the name, because drivers put further details around it in the same
    // string.
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (std::strstr(name, cpu)) return true;
    }
    return false;
}

}  // namespace

void Window::SetUpDeferredPresent() {
    const std::string name = rendererName();
    // Other backends have no OpenGL context to ask, so they keep the immediate present.
    if (name != "opengl" && name != "opengles2") return;
    if (!CpuRasterisedGl()) return;  // the renderer's context is current since it was made
    glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    // Without glFlush the driver could not be told to start early, so Present then shows frames
    // directly.
    deferPresent_ = glFlush_ != nullptr;
    if (deferPresent_) Debug::Log("[Window] the GL driver draws on the CPU: frames are shown as the next one starts");
}

// Goes from user to used: the renderer draws into the surface or window, so it is destroyed before
// them, and video stops last.
Window::~Window() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks the renderer because the output can differ from the requested size after a resize or in
// fullscreen; 0 without a renderer.
int Window::width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Window::Present() {
    if (!renderer_) return;
    if (deferPresent_) {
        // The frame's commands go to the driver and its rasterising threads start on them;
        // showing it (which waits for them) is left to the next frame.
        SDL_RenderFlush(renderer_);
        // SDL_RenderFlush only moves SDL's own queue into OpenGL; this call makes the driver begin
        // on it.
        glFlush_();
        pending_ = true;
        return;
    }
    // Headless too: presenting is what flushes SDL's queued drawing commands.
    SDL_RenderPresent(renderer_);
}

void Window::ShowPending() {
    // Set only by a deferred Present, so with immediate presents, or on a second call in the same
    // frame, this does nothing.
    if (!pending_) return;
    pending_ = false;
    // SDL holds nothing of the next frame yet, so this swaps exactly the frame handed over.
    SDL_RenderPresent(renderer_);
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return {};
}

}  // namespace engine
