/*
 * Builds web requests, guards their settings and carries each from unsent to finished. The
 * factories fill in method, URL and body; Send sets sent_, which locks headers and limits, and
 * hands the object to the pump. Finish records the outcome, whether it comes from the pump or from
 * Abort, and runs the callback; once a result is set, later calls to it do nothing.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>

#include "engine/net/WebRequests.h"
#include "engine/net/WebRequestTransfer.h"

namespace engine {

const char* WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress: return "InProgress";
        case WebRequestResult::Success: return "Success";
        case WebRequestResult::ConnectionError: return "ConnectionError";
        case WebRequestResult::ProtocolError: return "ProtocolError";
        case WebRequestResult::Timeout: return "Timeout";
        case WebRequestResult::TooLarge: return "TooLarge";
        case WebRequestResult::Aborted: return "Aborted";
    }
    return "Unknown";
}

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, so make_shared cannot be used. Owning the object through a
    // shared_ptr from the start is what lets Send and Abort call shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url,
                                                 std::vector<std::pair<std::string, std::string>> fields) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    std::string body;
    for (const auto& [name, value] : fields) {
        // Each field adds at least '=', so the body is empty only before the first one. Fields a=1
        // and b=x&y give "a=1&b=x%26y".
        if (!body.empty()) body += '&';
        body += WebRequestTransfer::Escape(name);
        body += '=';
        body += WebRequestTransfer::Escape(value);
    }
    request->formBody_ = std::move(body);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::PostMultipart(std::string url, std::vector<MultipartSection> sections) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    request->sections_ = std::move(sections);
    request->multipart_ = true;
    return request;
}

bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) return false;
    auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    if (name.empty() || name.find(':') != std::string::npos || std::any_of(name.begin(), name.end(), bad) ||
        std::any_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; }) ||
        std::any_of(value.begin(), value.end(), bad)) {
        return false;
    }
    for (auto& [n, v] : headers_) {
        if (WebRequestTransfer::SameHeaderName(n, name)) {
            // Replacing keeps the position and spelling of the first setting: "Accept" followed by
            // "accept" leaves one "Accept" header with the new value.
            v = value;
            return true;
        }
    }
    headers_.emplace_back(name, value);
    return true;
}

std::string WebRequest::responseHeader(const std::string& name) const {
    for (const auto& [n, v] : responseHeaders_) {
        if (WebRequestTransfer::SameHeaderName(n, name)) return v;
    }
    return {};
}

void WebRequest::SetTimeout(double seconds) {
    if (!sent_) timeoutSeconds_ = seconds;
}

void WebRequest::SetMaxResponseBytes(std::size_t bytes) {
    // The pump reads this limit again as body data arrives, so it must not change once the request
    // is sent.
    if (!sent_) maxResponseBytes_ = bytes;
}

void WebRequest::SetCompleted(std::function<void(WebRequest&)> callback) { completed_ = std::move(callback); }

void WebRequest::Send() {
    if (sent_) return;
    sent_ = true;
    WebRequests::Start(shared_from_this());
}

void WebRequest::Abort() {
    if (isDone()) return;
    // Aborting an unsent request also uses up its one send: a later Send does nothing.
    sent_ = true;
    // Keep this object alive while the pump lets go of it and the callback runs.
    auto self = shared_from_this();
    WebRequests::Remove(this);
    Finish(WebRequestResult::Aborted, responseCode_, "aborted");
}

void WebRequest::Finish(WebRequestResult result, long code, std::string error) {
    if (isDone()) return;
    // Frees the curl handles before the callback runs. The error text was passed by value, so it
    // does not depend on the transfer's buffer.
    transfer_.reset();
    result_ = result;
    responseCode_ = code;
    error_ = std::move(error);
    if (result == WebRequestResult::TooLarge) body_.clear();
    if (auto cb = std::move(completed_)) {
        // A moved-from std::function has an unspecified state, so it is cleared explicitly. The
        // result is already set here, so an Abort from inside the callback returns at once.
        completed_ = nullptr;
        cb(*this);
    }
}

}  // namespace engine
