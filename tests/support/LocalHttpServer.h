#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

/// A request as the test server saw it.
struct SeenRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The first header of that name (any case), or empty.
    std::string Header(const std::string& name) const;
};

/// What the test server answers.
struct ServerReply {
    enum class Mode {
        Normal,      ///< status, headers and body
        Stall,       ///< read the request, then send nothing until the server stops
        CloseEarly,  ///< announce the whole body, send half of it, close the connection
    };
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    Mode mode = Mode::Normal;
};

/// A small HTTP/1.1 server on 127.0.0.1 and a free port, one thread per connection, for tests
/// of the web request layer. It stops when destroyed, and by itself after `lifetimeSeconds`,
/// so a failing test never leaves it running.
class LocalHttpServer {
public:
    using Handler = std::function<ServerReply(const SeenRequest&)>;

    explicit LocalHttpServer(Handler handler, int lifetimeSeconds = 60);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:<port>"
    std::string url() const;
    std::vector<SeenRequest> requests() const;
    std::size_t requestCount() const;
    /// Stops accepting, releases stalled connections and joins every thread.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler handler_;
    int lifetimeSeconds_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<SeenRequest> seen_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace testsupport
