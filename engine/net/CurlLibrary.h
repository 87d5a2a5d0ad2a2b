#pragma once
#include <curl/curl.h>

#include <string>

namespace engine {

/// The libcurl functions the web requests call, looked up at run time. The curl headers give
/// the types and constants; the library itself is opened only when the first request is made,
/// so a process that never makes one (a headless autoplay, a level check worker) does not load
/// libcurl and the TLS and protocol libraries under it at start-up.
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_name) mime_name = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

/// Finds and opens libcurl and fills a CurlApi from it.
class CurlLibrary {
public:
    /// The run-time name of the libcurl the game is built against.
    static constexpr const char* kDefaultFileName = "libcurl.so.4";

    /// Opens `fileName` (searched like any shared library), looks up every function of CurlApi
    /// and sets curl up once. Returns the table, which stays valid for the rest of the process
    /// (a library once opened is never closed: curl and its TLS library keep process-wide
    /// state). Returns nullptr when the library, one of its functions or its set-up is
    /// missing, with `error` saying which; a failed name is tried again on the next call.
    static const CurlApi* Load(const std::string& fileName, std::string& error);
};

}  // namespace engine
