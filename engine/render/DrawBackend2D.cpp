/*
 * Chooses the drawing backend by asking SDL whether the renderer is a software one.
 */
#include "engine/render/DrawBackend2D.h"

#include <SDL.h>

#include "engine/render/HardwareDrawBackend2D.h"
#include "engine/render/SoftwareDrawBackend2D.h"

namespace engine {

std::unique_ptr<DrawBackend2D> DrawBackend2D::Create(SDL_Renderer* renderer, SDL_Surface* target) {
    SDL_RendererInfo info;
    // The flags are read only after the query succeeds; a null renderer or failed query selects
    // the hardware backend.
    const bool software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software) return std::make_unique<SoftwareDrawBackend2D>(renderer, target);
    return std::make_unique<HardwareDrawBackend2D>(renderer);
}

}  // namespace engine
