#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// How a web request ended.
enum class WebRequestResult {
    InProgress,       ///< not sent yet, or still running
    Success,          ///< a response with a 2xx status arrived whole
    ConnectionError,  ///< no response: refused, reset, DNS, TLS verification, broken transfer
    ProtocolError,    ///< a response arrived, but its status is not 2xx (the body is kept)
    Timeout,          ///< the request's own time limit passed
    TooLarge,         ///< the body passed the response size limit (the body is dropped)
    Aborted,          ///< Abort() was called or the engine shut down
};

const char* WebRequestResultName(WebRequestResult result);

/// One part of a multipart form upload: a plain field (no fileName) or a file.
struct MultipartSection {
    std::string name;
    std::string data;
    std::string fileName;     ///< set for a file part
    std::string contentType;  ///< e.g. "image/png"; empty = the transfer's default
};

/// An asynchronous HTTP(S) request. Make one with Get / PostForm / PostMultipart, set headers
/// and limits, then Send(): the request runs inside the engine's web request pump (WebRequests),
/// which advances every transfer once per frame without ever blocking the frame. Read the
/// outcome once isDone() is true. TLS peers and host names are always verified; only http and
/// https URLs (and redirects to them) are followed.
///
/// The pump keeps a request alive while it runs, so a caller may drop its pointer to a request
/// it no longer cares about. Everything, completion callbacks included, happens on the main
/// thread.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    /// Response bodies larger than this end the transfer as TooLarge unless a request sets
    /// its own limit.
    static constexpr std::size_t kDefaultMaxResponseBytes = 8u * 1024u * 1024u;
    /// Whole-transfer time limit in seconds of real time unless a request sets its own.
    static constexpr double kDefaultTimeoutSeconds = 60.0;

    static std::shared_ptr<WebRequest> Get(std::string url);
    /// POST with an application/x-www-form-urlencoded body of the fields, in order.
    static std::shared_ptr<WebRequest> PostForm(std::string url,
                                                std::vector<std::pair<std::string, std::string>> fields);
    /// POST with a multipart/form-data body of the sections, in order.
    static std::shared_ptr<WebRequest> PostMultipart(std::string url, std::vector<MultipartSection> sections);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Adds or replaces a request header (e.g. "Authorization", "Bearer ..."). A name or value
    /// holding a line break or NUL, or a name that is empty or holds ':', is refused: returns false.
    /// Only before Send().
    bool SetRequestHeader(const std::string& name, const std::string& value);
    /// Whole-transfer time limit in real seconds; 0 or less means no limit. Only before Send().
    void SetTimeout(double seconds);
    /// Largest response body accepted; 0 means no limit. Only before Send().
    void SetMaxResponseBytes(std::size_t bytes);
    /// Called once on the main thread, inside the pump, when the request ends (any result).
    void SetCompleted(std::function<void(WebRequest&)> callback);

    /// Starts the transfer (at the next pump). A request is sent once; later calls do nothing.
    void Send();
    /// Ends a running request: result Aborted, completion callback called.
    void Abort();

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isSent() const { return sent_; }
    bool isDone() const { return result_ != WebRequestResult::InProgress; }
    WebRequestResult result() const { return result_; }
    /// The HTTP status, 0 when no response arrived.
    long responseCode() const { return responseCode_; }
    /// The response body (empty after TooLarge).
    const std::string& text() const { return body_; }
    /// Why the request failed, empty on success.
    const std::string& error() const { return error_; }

    /// A header of the final response (name compared without case; the first of that name), or
    /// empty when it did not come (e.g. "Retry-After" of a 429 answer).
    std::string responseHeader(const std::string& name) const;

    /// The header values sent with the request, in order of first setting (for checks and logs;
    /// never log an Authorization value).
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }

private:
    friend class WebRequests;
    struct Transfer;

    WebRequest(std::string method, std::string url);
    void Finish(WebRequestResult result, long code, std::string error);

    std::string method_;
    std::string url_;
    std::string formBody_;
    std::vector<MultipartSection> sections_;
    bool multipart_ = false;
    std::vector<std::pair<std::string, std::string>> headers_;
    double timeoutSeconds_ = kDefaultTimeoutSeconds;
    std::size_t maxResponseBytes_ = kDefaultMaxResponseBytes;
    std::function<void(WebRequest&)> completed_;

    bool sent_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    long responseCode_ = 0;
    std::string body_;
    std::string error_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace engine
