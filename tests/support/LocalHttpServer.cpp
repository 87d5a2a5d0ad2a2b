/*
 * Answers HTTP requests on the loopback address for tests. The constructor binds a port and starts
 * a thread in AcceptLoop, which gives each connection its own thread in Serve; that thread reads
 * one request, records it, asks the handler for a reply and closes the connection. mutex_ guards
 * the recorded requests and the worker list, while the stopping_ flag is polled by the loops and
 * ends stalled replies through stopped_.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, hence the casts for bytes
        // above 0x7F.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

void SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, and MSG_NOSIGNAL makes a client that hung up an
        // error here instead of a SIGPIPE that ends the test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

std::string SeenRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
        if (SameName(n, name)) return v;
    }
    return {};
}

LocalHttpServer::LocalHttpServer(Handler handler, int lifetimeSeconds)
    : handler_(std::move(handler)), lifetimeSeconds_(lifetimeSeconds) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) return;
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads it back for url().
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread uses listenFd_ at once. After a failed setup no thread
    // exists and ok() is false.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

std::string LocalHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<SeenRequest> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::size_t LocalHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

void LocalHttpServer::Stop() {
    {
        // stopping_ is atomic, but setting it under the mutex keeps the change from falling
        // between a stalled worker's check and its sleep, where the notification would be lost.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // Only the acceptor adds workers, so once it is joined the list is final.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined without the lock, since a worker needs mutex_ to record its request and would
    // deadlock. A second Stop finds nothing left to join or close.
    for (auto& w : workers) w.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void LocalHttpServer::AcceptLoop() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetimeSeconds_);
    while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{listenFd_, POLLIN, 0};
        // The 50 ms timeout bounds how long a stop or the deadline goes unnoticed.
        if (::poll(&pfd, 1, 50) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
    // Past its lifetime the server releases whatever is still waiting.
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

void LocalHttpServer::Serve(int fd) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    auto readMore = [&]() {
        pollfd pfd{fd, POLLIN, 0};
        int ready = 0;
        // Waits in 50 ms slices, at most 100 of them, so a silent client costs about 5 seconds and
        // a stop is noticed sooner.
        for (int waited = 0; waited < 5000 && !stopping_ && (ready = ::poll(&pfd, 1, 50)) == 0; waited += 50) {
        }
        if (ready <= 0) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<std::size_t>(n));
        return true;
    };
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        // A TLS hello (record type 0x16) to this plain server: hang up at once.
        if (!data.empty() && data[0] == '\x16') break;
        if (stopping_ || data.size() > (1u << 20) || !readMore()) {
            ::close(fd);
            return;
        }
    }
    if (headerEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    SeenRequest req;
    std::size_t lineEnd = data.find("\r\n");
    std::string first = data.substr(0, lineEnd);
    std::size_t sp1 = first.find(' ');
    std::size_t sp2 = first.find(' ', sp1 + 1);
    req.method = first.substr(0, sp1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2 characters
    // from index 4.
    req.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = lineEnd + 2;
    std::size_t contentLength = 0;
    while (pos < headerEnd) {
        std::size_t e = data.find("\r\n", pos);
        std::string line = data.substr(pos, e - pos);
        pos = e + 2;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        if (SameName(name, "Content-Length")) contentLength = std::stoul(value);
        req.headers.emplace_back(std::move(name), std::move(value));
    }
    const std::size_t bodyStart = headerEnd + 4;
    while (data.size() < bodyStart + contentLength) {
        if (stopping_ || !readMore()) break;
    }
    // If the client stopped early the body is shorter than announced; bytes beyond Content-Length
    // are dropped.
    req.body = data.substr(bodyStart, contentLength);
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(req);
    }
    // Called without mutex_, so a handler may use requestCount(), which already includes this
    // request. Handlers for different connections can run at the same time.
    ServerReply reply = handler_(req);
    if (reply.mode == ServerReply::Mode::Stall) {
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, std::chrono::seconds(lifetimeSeconds_), [this] { return stopping_.load(); });
        ::close(fd);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    // CloseEarly also announces the full size: a 10-byte body is announced as 10 and cut to 5.
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [n, v] : reply.headers) out += n + ": " + v + "\r\n";
    out += "\r\n";
    if (reply.mode == ServerReply::Mode::CloseEarly) {
        out += reply.body.substr(0, reply.body.size() / 2);
    } else {
        out += reply.body;
    }
    SendAll(fd, out);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace testsupport
