#pragma once
// A server of the tests' own on 127.0.0.1, on a port the system picks. `Answer`: a thread reads each request
// whole (headers and a Content-Length body), waits `delay`, answers with `status` and closes; the bodies are
// kept in arrival order. `BlackHole`: nothing is ever accepted, so a client connects (the kernel's backlog)
// and waits for ever. A socket call that fails throws, so the test stops with the reason instead of waiting
// on a port that is not there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::testing {

class LoopbackServer {
public:
    enum class Mode { Answer, BlackHole };

    explicit LoopbackServer(Mode mode, int status = 200, std::chrono::milliseconds delay = {})
        : status_(status), delay_(delay) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            Fail("socket");
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            Fail("bind to 127.0.0.1");
        if (::listen(fd_, 16) != 0)
            Fail("listen");
        socklen_t n = sizeof a;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            Fail("getsockname");
        port_ = ntohs(a.sin_port);
        if (mode == Mode::Answer)
            thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable())
            thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    /// "http://" `userinfo` "127.0.0.1:PORT" `path`.
    std::string url(std::string_view path = "/", std::string_view userinfo = "") const {
        return "http://" + std::string(userinfo) + "127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    /// The bodies received, one per request, in arrival order.
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    /// An address where nothing listens: a connection there is refused.
    static std::string RefusedUrl(std::string_view path = "/") {
        const LoopbackServer gone(Mode::BlackHole);
        return gone.url(path);
    }

private:
    [[noreturn]] void Fail(const char* what) {
        const int error = errno;
        if (fd_ >= 0)
            ::close(fd_);
        throw std::system_error(error, std::generic_category(),
                                std::string("test server on 127.0.0.1: ") + what);
    }

    void Serve() {
        while (!stop_) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                if (errno == EINTR)
                    continue;
                return;  // the listening socket was shut down
            }
            // A client that connects and never sends must not keep the server from stopping.
            const timeval limit{5, 0};
            (void)::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            Handle(c);
            ::close(c);
        }
    }

    void Handle(int c) {
        std::string request;
        char buffer[4096];
        std::size_t need = std::string::npos;
        while (need == std::string::npos || request.size() < need) {
            const ssize_t got = ::recv(c, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
            const std::size_t end = request.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                const std::size_t at = request.find("Content-Length: ");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                need = end + 4 + length;
            }
        }
        if (need != std::string::npos && request.size() >= need) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.substr(request.find("\r\n\r\n") + 4));
        }
        for (auto waited = std::chrono::milliseconds(0); waited < delay_ && !stop_;
             waited += std::chrono::milliseconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string reply = "HTTP/1.1 " + std::to_string(status_) + (status_ == 200 ? " OK" : " X") +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    int port_ = 0;
    int status_;
    std::chrono::milliseconds delay_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

}  // namespace engine::testing
