/*
 * Opens a curl library by file name, fills a table with its function pointers, runs curl's global
 * set-up and caches the table under that name. The order matters: a table enters the cache only
 * after the symbol lookups and the set-up have succeeded, so a cached entry is ready to use. A
 * failure leaves no entry behind, which is why the next call starts again from the open.
 */
#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "engine/core/SharedLibrarySymbols.h"

namespace engine {

const CurlApi* CurlLibrary::Load(const std::string& fileName, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CurlApi>> loaded;
    // Held for the whole call, so two threads asking for the same name cannot both open the
    // library and run its set-up.
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(fileName); it != loaded.end()) return it->second.get();

    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps curl's symbols from satisfying lookups of libraries loaded later.
    void* library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        // dlerror may return null, and a std::string cannot be built from that, so the file name
        // stands in.
        error = std::string("libcurl not found: ") + (why ? why : fileName.c_str());
        return nullptr;
    }
    auto api = std::make_unique<CurlApi>();
    // Shared by all the lookups below and tested once after the last; anything in it counts as
    // failure.
    std::string missing;
    ResolveSymbol(library, "curl_global_init", api->global_init, missing);
    ResolveSymbol(library, "curl_easy_init", api->easy_init, missing);
    ResolveSymbol(library, "curl_easy_setopt", api->easy_setopt, missing);
    ResolveSymbol(library, "curl_easy_getinfo", api->easy_getinfo, missing);
    ResolveSymbol(library, "curl_easy_cleanup", api->easy_cleanup, missing);
    ResolveSymbol(library, "curl_easy_strerror", api->easy_strerror, missing);
    ResolveSymbol(library, "curl_multi_init", api->multi_init, missing);
    ResolveSymbol(library, "curl_multi_add_handle", api->multi_add_handle, missing);
    ResolveSymbol(library, "curl_multi_remove_handle", api->multi_remove_handle, missing);
    ResolveSymbol(library, "curl_multi_perform", api->multi_perform, missing);
    ResolveSymbol(library, "curl_multi_info_read", api->multi_info_read, missing);
    ResolveSymbol(library, "curl_multi_poll", api->multi_poll, missing);
    ResolveSymbol(library, "curl_multi_cleanup", api->multi_cleanup, missing);
    ResolveSymbol(library, "curl_mime_init", api->mime_init, missing);
    ResolveSymbol(library, "curl_mime_addpart", api->mime_addpart, missing);
    ResolveSymbol(library, "curl_mime_name", api->mime_name, missing);
    ResolveSymbol(library, "curl_mime_data", api->mime_data, missing);
    ResolveSymbol(library, "curl_mime_filename", api->mime_filename, missing);
    ResolveSymbol(library, "curl_mime_type", api->mime_type, missing);
    ResolveSymbol(library, "curl_mime_free", api->mime_free, missing);
    ResolveSymbol(library, "curl_slist_append", api->slist_append, missing);
    ResolveSymbol(library, "curl_slist_free_all", api->slist_free_all, missing);
    if (!missing.empty()) {
        // Nothing of it was used yet, so it can go again.
        dlclose(library);
        error = fileName + " lacks " + missing;
        return nullptr;
    }
    if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // Kept open: a half set-up curl may have registered handlers of its TLS library.
        error = "cannot set up " + fileName;
        return nullptr;
    }
    // The map owns the table and never erases an entry, so the raw pointer handed out stays valid.
    return (loaded[fileName] = std::move(api)).get();
}

}  // namespace engine
