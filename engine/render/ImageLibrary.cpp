/*
 * Decodes and encodes pictures through SDL_image functions looked up at run time. Each call first
 * asks Api() for the function table: the first use opens the library under the current name, later
 * ones get the same table or the remembered failure. One mutex guards the state they share, and it
 * is released before the codec runs, so a long decode or encode does not hold up other threads.
 */
#include "engine/render/ImageLibrary.h"

#include <SDL_image.h>
#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/SharedLibrarySymbols.h"

namespace engine {

namespace {

/// The SDL_image functions the engine calls; the header gives their types.
struct ImageApi {
    decltype(&::IMG_Init) init = nullptr;
    decltype(&::IMG_Load) load = nullptr;
    decltype(&::IMG_Load_RW) load_rw = nullptr;
    decltype(&::IMG_SavePNG_RW) save_png_rw = nullptr;
};

struct LibraryState {
    /// Pictures are encoded off the main thread too (the error reporter's screenshots).
    std::mutex mutex;
    std::string fileName = ImageLibrary::kDefaultFileName;
    // Points into `opened`. Null while `unavailable` is empty means loading has not been tried
    // under this name; null with a reason there means it failed.
    const ImageApi* api = nullptr;
    std::string unavailable;  ///< why there are no codecs, once loading failed
    /// Every name opened so far: a library once opened stays, as pictures it made may outlive
    /// a change of name.
    std::map<std::string, std::unique_ptr<ImageApi>> opened;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}


// Returns a table with all four functions set, or nullptr with the reason in `error`; a partly
// resolved library is closed again.
std::unique_ptr<ImageApi> Open(const std::string& fileName, std::string& error) {
    void* library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = std::string("SDL_image not found: ") + (why ? why : fileName.c_str());
        return nullptr;
    }
    auto api = std::make_unique<ImageApi>();
    std::string missing;
    ResolveSymbol(library, "IMG_Init", api->init, missing);
    ResolveSymbol(library, "IMG_Load", api->load, missing);
    ResolveSymbol(library, "IMG_Load_RW", api->load_rw, missing);
    ResolveSymbol(library, "IMG_SavePNG_RW", api->save_png_rw, missing);
    if (!missing.empty()) {
        dlclose(library);
        error = fileName + " lacks " + missing;
        return nullptr;
    }
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    // A missing format is only logged: a library with PNG but no JPEG still serves PNG pictures.
    if ((api->init(wanted) & wanted) != wanted) {
        Debug::LogWarning(std::string("[ImageLibrary] not every picture format is available: ") + SDL_GetError());
    }
    return api;
}

/// The codecs, or nullptr with the reason set as SDL's error.
const ImageApi* Api() {
    LibraryState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.api) return s.api;
    // A failure is kept, so later calls neither search for the library nor log again until
    // UseFileName clears it.
    if (s.unavailable.empty()) {
        // Going from name A to B and back to A finds A's table here, without a second dlopen.
        if (auto it = s.opened.find(s.fileName); it != s.opened.end()) return s.api = it->second.get();
        std::string error;
        if (auto api = Open(s.fileName, error)) return s.api = (s.opened[s.fileName] = std::move(api)).get();
        s.unavailable = "pictures cannot be decoded or encoded: " + error;
        Debug::LogError("[ImageLibrary] " + s.unavailable);
    }
    // Set on every failing call, since SDL keeps its error per thread and other calls may have
    // replaced it.
    SDL_SetError("%s", s.unavailable.c_str());
    return nullptr;
}

}  // namespace

SDL_Surface* ImageLibrary::Load(const char* file) {
    const ImageApi* api = Api();
    return api ? api->load(file) : nullptr;
}

SDL_Surface* ImageLibrary::LoadRW(SDL_RWops* src, bool closeSource) {
    if (const ImageApi* api = Api()) return api->load_rw(src, closeSource ? 1 : 0);
    // Copied first, because closing the stream may overwrite SDL's error.
    const std::string why = SDL_GetError();
    if (src && closeSource) SDL_RWclose(src);
    SDL_SetError("%s", why.c_str());
    return nullptr;
}

int ImageLibrary::SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, bool closeDestination) {
    if (const ImageApi* api = Api()) return api->save_png_rw(surface, dst, closeDestination ? 1 : 0);
    const std::string why = SDL_GetError();
    if (dst && closeDestination) SDL_RWclose(dst);
    SDL_SetError("%s", why.c_str());
    return -1;
}

bool ImageLibrary::IsLoaded() {
    LibraryState& s = State();
    std::lock_guard lock(s.mutex);
    return s.api != nullptr;
}

void ImageLibrary::UseFileName(std::string fileName) {
    LibraryState& s = State();
    std::lock_guard lock(s.mutex);
    s.fileName = std::move(fileName);
    // The old table stays alive in `opened`, so a thread that has already fetched it can finish
    // its call.
    s.api = nullptr;
    s.unavailable.clear();
}

}  // namespace engine
