#pragma once
#include <SDL.h>

#include <string>

namespace engine {

/// The picture codecs (SDL_image), opened when the first picture is decoded or encoded. A
/// headless run that draws from no picture file and writes no screenshot, such as an autoplay,
/// never loads the library and the PNG, JPEG, TIFF and WebP libraries under it.
///
/// The calls stand in for IMG_Load, IMG_Load_RW and IMG_SavePNG_RW. When the library cannot be
/// loaded they fail as those do (nothing decoded, or -1), with the reason in SDL_GetError(), and
/// the reason is logged once; a stream handed over to be closed is closed either way. Safe from
/// any thread: screenshots for error reports are encoded on a worker.
class ImageLibrary {
public:
    /// The run-time name of the SDL_image the engine is built against.
    static constexpr const char* kDefaultFileName = "libSDL2_image-2.0.so.0";

    static SDL_Surface* Load(const char* file);
    static SDL_Surface* LoadRW(SDL_RWops* src, bool closeSource);
    static int SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, bool closeDestination);

    /// Whether the codecs are in use: not until a picture is decoded or encoded (and again after
    /// UseFileName).
    static bool IsLoaded();
    /// Makes the next call load the library from `fileName` (default kDefaultFileName), e.g.
    /// a name that does not exist to see how the engine fares without it.
    static void UseFileName(std::string fileName);
};

}  // namespace engine
