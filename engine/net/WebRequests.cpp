#include "engine/net/WebRequests.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/IEngineSystem.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestTransfer.h"

namespace engine {

namespace {

struct PumpState {
    const CurlApi* api = nullptr;
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> running;
    std::string libraryName = CurlLibrary::kDefaultFileName;
    std::string unavailable;  ///< why requests cannot run, once loading failed

    /// libcurl (and the TLS library under it) is loaded and set up for the first request sent:
    /// a run that never sends one, such as a headless autoplay, does not pay for it. When it
    /// cannot be loaded, every request fails with the reason and the game goes on without them.
    CURLM* Multi(std::string& error) {
        if (multi) return multi;
        if (unavailable.empty()) {
            std::string why;
            api = CurlLibrary::Load(libraryName, why);
            if (api) {
                multi = api->multi_init();
                if (!multi) why = "cannot create the transfer pump";
            }
            if (!multi) {
                unavailable = "web requests are unavailable: " + why;
                Debug::LogError("[WebRequests] " + unavailable);
            }
        }
        error = unavailable;
        return multi;
    }
};

PumpState& ThePump() {
    static PumpState pump;
    return pump;
}

Engine* g_installedOn = nullptr;

class WebRequestSystem final : public IEngineSystem {
public:
    ~WebRequestSystem() override {
        // A later engine may reuse this one's address: forget it, then end what still runs.
        g_installedOn = nullptr;
        WebRequests::AbortAll();
    }
    void OnPollInput() override { WebRequests::Pump(); }
};

}  // namespace

// The write callback needs the request's body; it lives here, where the friend can reach it.
struct WebRequestBodyWriter {
    static size_t Write(char* data, size_t size, size_t count, void* user);
    static size_t Header(char* data, size_t size, size_t count, void* user);
};

size_t WebRequestBodyWriter::Write(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    return WebRequests::AppendBody(*request, data, n) ? n : 0;
}

// Keeps the headers of the last response (a redirect's headers are dropped when the next
// status line comes), at most 64 of them of up to 1 KiB each.
size_t WebRequestBodyWriter::Header(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    WebRequests::AddResponseHeader(*request, line);
    return n;
}

void WebRequests::AddResponseHeader(WebRequest& request, std::string_view line) {
    auto& headers = request.responseHeaders_;
    if (line.substr(0, 5) == "HTTP/") {
        headers.clear();
        return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || line.size() > 1024 || headers.size() >= 64) return;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
}

bool WebRequests::AppendBody(WebRequest& request, const char* data, size_t n) {
    const size_t limit = request.maxResponseBytes_;
    if (limit > 0 && request.body_.size() + n > limit) {
        request.transfer_->tooLarge = true;
        return false;  // curl ends the transfer with a write error
    }
    request.body_.append(data, n);
    return true;
}

void WebRequests::Install(Engine& engine) {
    if (g_installedOn == &engine) return;
    g_installedOn = &engine;
    // Before everything else of the frame except input, so this frame's hooks see the results.
    engine.AdoptSystem(std::make_unique<WebRequestSystem>(), -900);
}

bool WebRequests::Prepare(WebRequest& request, std::string& error) {
    const CurlApi& c = *ThePump().api;
    auto t = std::make_unique<WebRequest::Transfer>();
    t->api = &c;
    t->easy = c.easy_init();
    if (!t->easy) {
        error = "could not create a transfer";
        return false;
    }
    CURL* e = t->easy;
    // What keeps a request to the hosts and protocols it names must hold, or it is not sent.
    const bool safe = c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                      c.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                      c.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                      c.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!safe) {
        error = "the loaded libcurl cannot limit protocols or verify peers";
        return false;
    }
    c.easy_setopt(e, CURLOPT_URL, request.url_.c_str());
    c.easy_setopt(e, CURLOPT_PRIVATE, &request);
    c.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    c.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // decoded bytes count against the limit
    c.easy_setopt(e, CURLOPT_USERAGENT, "pegfall");
    // Through the table the options lose curl's compile-time type checks: pass the exact types.
    curl_write_callback write = &WebRequestBodyWriter::Write;
    curl_write_callback header = &WebRequestBodyWriter::Header;
    c.easy_setopt(e, CURLOPT_WRITEFUNCTION, write);
    c.easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&request));
    c.easy_setopt(e, CURLOPT_HEADERFUNCTION, header);
    c.easy_setopt(e, CURLOPT_HEADERDATA, static_cast<void*>(&request));
    if (request.timeoutSeconds_ > 0) {
        const long ms = static_cast<long>(std::min(request.timeoutSeconds_, 86400.0) * 1000.0);
        c.easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(ms, 1L));
        c.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(ms, 1L));
    }
    if (request.maxResponseBytes_ > 0) {
        c.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes_));
    }

    bool upload = false;
    if (request.multipart_) {
        upload = true;
        t->mime = c.mime_init(e);
        for (const MultipartSection& s : request.sections_) {
            curl_mimepart* part = c.mime_addpart(t->mime);
            c.mime_name(part, s.name.c_str());
            c.mime_data(part, s.data.data(), s.data.size());
            if (!s.fileName.empty()) c.mime_filename(part, s.fileName.c_str());
            if (!s.contentType.empty()) c.mime_type(part, s.contentType.c_str());
        }
        c.easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
    } else if (request.method_ == "POST") {
        upload = true;
        c.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.formBody_.size()));
        c.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.formBody_.c_str());
    } else {
        c.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    for (const auto& [name, value] : request.headers_) {
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headers = c.slist_append(t->headers, line.c_str());
    }
    // Uploads: never wait for a "100 Continue" that some servers never send.
    if (upload) t->headers = c.slist_append(t->headers, "Expect:");
    if (t->headers) c.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    request.transfer_ = std::move(t);
    return true;
}

void WebRequests::Start(std::shared_ptr<WebRequest> request) {
    PumpState& p = ThePump();
    std::string error;
    if (!p.Multi(error) || !Prepare(*request, error)) {
        request->Finish(WebRequestResult::ConnectionError, 0, error.empty() ? "no transfer pump" : error);
        return;
    }
    if (p.api->multi_add_handle(p.multi, request->transfer_->easy) != CURLM_OK) {
        request->Finish(WebRequestResult::ConnectionError, 0, "could not start the transfer");
        return;
    }
    request->transfer_->multi = p.multi;
    p.running.push_back(std::move(request));
}

void WebRequests::UseCurlLibrary(std::string fileName) {
    AbortAll();
    PumpState& p = ThePump();
    if (p.multi) p.api->multi_cleanup(p.multi);
    p.multi = nullptr;
    p.api = nullptr;
    p.unavailable.clear();
    p.libraryName = std::move(fileName);
}

void WebRequests::Remove(WebRequest* request) {
    PumpState& p = ThePump();
    auto it = std::find_if(p.running.begin(), p.running.end(), [&](const auto& r) { return r.get() == request; });
    if (it != p.running.end()) p.running.erase(it);
}

void WebRequests::Pump() {
    PumpState& p = ThePump();
    if (!p.multi || p.running.empty()) return;
    const CurlApi& c = *p.api;
    int stillRunning = 0;
    c.multi_perform(p.multi, &stillRunning);

    // Collect first, then finish: a completion callback may send or abort other requests.
    std::vector<std::pair<std::shared_ptr<WebRequest>, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg* msg = c.multi_info_read(p.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* raw = nullptr;
        c.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = std::find_if(p.running.begin(), p.running.end(), [&](const auto& r) { return r.get() == raw; });
        if (it == p.running.end()) continue;
        ended.emplace_back(*it, msg->data.result);
        p.running.erase(it);
    }
    for (auto& [request, code] : ended) {
        long status = 0;
        c.easy_getinfo(request->transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        const bool tooLarge = request->transfer_->tooLarge || code == CURLE_FILESIZE_EXCEEDED;
        std::string detail = request->transfer_->errorBuffer[0] ? request->transfer_->errorBuffer
                                                                : c.easy_strerror(code);
        WebRequestResult result;
        std::string error;
        if (tooLarge) {
            result = WebRequestResult::TooLarge;
            error = "response larger than " + std::to_string(request->maxResponseBytes_) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result = WebRequestResult::Timeout;
            error = detail;
        } else if (code != CURLE_OK) {
            result = WebRequestResult::ConnectionError;
            error = detail;
        } else if (status >= 200 && status < 300) {
            result = WebRequestResult::Success;
        } else {
            result = WebRequestResult::ProtocolError;
            error = "HTTP status " + std::to_string(status);
        }
        request->Finish(result, status, std::move(error));
    }
}

void WebRequests::WaitForActivity(int maxMilliseconds) {
    PumpState& p = ThePump();
    if (p.multi && !p.running.empty()) {
        int fds = 0;
        p.api->multi_poll(p.multi, nullptr, 0, std::max(maxMilliseconds, 0), &fds);
    }
}

void WebRequests::WaitAndPump(int maxMilliseconds) {
    WaitForActivity(maxMilliseconds);
    Pump();
}

void WebRequests::AbortAll() {
    PumpState& p = ThePump();
    auto running = std::move(p.running);
    p.running.clear();
    for (auto& r : running) r->Abort();
}

std::size_t WebRequests::RunningCount() { return ThePump().running.size(); }

}  // namespace engine
