#pragma once
#include <string>
#include <string_view>

#include "engine/net/CurlLibrary.h"
#include "engine/net/WebRequest.h"

namespace engine {

/// The curl side of one running WebRequest: the easy handle and what it points at. Freed in
/// the order curl asks for: the easy handle first, then the upload body and the header list.
struct WebRequest::Transfer {
    const CurlApi* api = nullptr;  ///< the library the handles come from
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    CURLM* multi = nullptr;  ///< the multi handle it was added to, if any

    ~Transfer();
};

/// Helpers shared by the request and its pump.
class WebRequestTransfer {
public:
    /// Percent-encodes a form field name or value.
    static std::string Escape(std::string_view text);
    /// HTTP header names compare without case.
    static bool SameHeaderName(std::string_view a, std::string_view b);
};

}  // namespace engine
