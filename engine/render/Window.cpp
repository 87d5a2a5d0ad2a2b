#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>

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
    if (headless_) DisplayPlatform::SelectHeadlessDriver();
    else DisplayPlatform::ReleaseHeadlessDriver();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError(std::string("[Window] SDL video could not start: ") + SDL_GetError());
        return;
    }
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
        if (!renderer_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_) {
            SDL_RendererInfo info;
            software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        }
    }
    if (!renderer_) {
        Debug::LogError(std::string("[Window] cannot make a renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Window::~Window() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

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
    // Headless too: presenting is what flushes SDL's queued drawing commands.
    if (renderer_) SDL_RenderPresent(renderer_);
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return {};
}

}  // namespace engine
