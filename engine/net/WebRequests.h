#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class WebRequest;

/// The pump of every running WebRequest (one curl multi handle per process). Install adds it
/// to an Engine as a frame system that pumps at the start of each frame, so a request that
/// finished is seen by the components and routines of that frame. A pump never waits for the
/// network: it only moves the data that is already there.
class WebRequests {
public:
    /// Adds the per-frame pump to `engine` (order -900, after input). When that engine goes
    /// away, the requests still running are aborted.
    static void Install(Engine& engine);
    /// Advances every transfer without blocking and finishes the ones that ended.
    static void Pump();
    /// Blocks up to `maxMilliseconds` until some transfer has something to do (no pump).
    /// For tools and tests that wait for a local server; never call it inside a frame.
    static void WaitForActivity(int maxMilliseconds);
    /// WaitForActivity, then Pump.
    static void WaitAndPump(int maxMilliseconds);
    /// Aborts every running request.
    static void AbortAll();
    /// Requests sent and not yet finished.
    static std::size_t RunningCount();
    /// Aborts every running request and makes the next one load libcurl from `fileName`
    /// (default CurlLibrary::kDefaultFileName), e.g. a name that does not exist to see how the
    /// game fares without the library.
    static void UseCurlLibrary(std::string fileName);

private:
    friend class WebRequest;
    friend struct WebRequestBodyWriter;
    static void Start(std::shared_ptr<WebRequest> request);
    static void Remove(WebRequest* request);
    static bool Prepare(WebRequest& request, std::string& error);
    static bool AppendBody(WebRequest& request, const char* data, std::size_t n);
    static void AddResponseHeader(WebRequest& request, std::string_view line);
};

}  // namespace engine
