/*
 * Releases the curl objects of one transfer and provides the text helpers for form encoding and
 * header name comparison.
 */
#include "engine/net/WebRequestTransfer.h"

#include <cctype>

namespace engine {

WebRequest::Transfer::~Transfer() {
    if (!api) return;
    if (easy) {
        // Curl wants an easy handle taken out of its multi handle before cleanup; multi is null if
        // it was never added.
        if (multi) api->multi_remove_handle(multi, easy);
        api->easy_cleanup(easy);
    }
    // Only after the easy handle is gone: it may still point at both.
    if (mime) api->mime_free(mime);
    if (headers) api->slist_free_all(headers);
}

std::string WebRequestTransfer::Escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes above 127 give valid table indexes: 0xE9 splits into 14 and 9 and becomes
    // "%E9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool WebRequestTransfer::SameHeaderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
