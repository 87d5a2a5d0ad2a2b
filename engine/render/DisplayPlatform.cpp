#include "engine/render/DisplayPlatform.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

#if defined(__ANDROID__) || (defined(__APPLE__) && defined(SDL_PLATFORM_IOS)) || defined(__IPHONEOS__)
bool DisplayPlatform::IsDesktop() { return false; }
bool DisplayPlatform::HasDisplay() { return true; }
void DisplayPlatform::SelectHeadlessDriver() {}
void DisplayPlatform::ReleaseHeadlessDriver() {}
bool DisplayPlatform::PrefersFullscreen() { return true; }
#else
bool DisplayPlatform::IsDesktop() { return true; }

bool DisplayPlatform::HasDisplay() {
#if defined(__linux__) || defined(__FreeBSD__)
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;  // the user chose; let SDL report if it cannot
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
#else
    return true;
#endif
}

namespace {
bool forcedDummy = false;
}

void DisplayPlatform::SelectHeadlessDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return;
    // SDL does not fall back to "dummy" by itself: without this, SDL_Init fails with no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    forcedDummy = true;
}

void DisplayPlatform::ReleaseHeadlessDriver() {
    if (!forcedDummy) return;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    forcedDummy = false;
}

bool DisplayPlatform::PrefersFullscreen() { return false; }
#endif

}  // namespace engine
