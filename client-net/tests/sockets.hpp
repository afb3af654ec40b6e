#pragma once
// Blocking loopback sockets for the proxy's tests: a listener, a client, and
// a recording relay that copies both ways and keeps what went down.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace client_net::testing {

inline sockaddr_in loopback_addr(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Port 0 lets the kernel choose a free port, and getsockname reads the choice back into `port`, so
// tests running side by side do not collide.
inline int listen_loopback(std::uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_addr(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 8);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    return fd;
}

inline int connect_loopback(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_addr(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Accepts one connection within `ms` (-1: however long it takes), or -1.
inline int accept_within(int listener, int ms) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return -1;
    return ::accept(listener, nullptr, nullptr);
}

// Everything until the other end closes (or resets) the connection.
inline std::vector<std::uint8_t> read_to_end(int fd) {
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// The first `count` bytes, or fewer when the stream ends first.
inline std::vector<std::uint8_t> read_bytes(int fd, std::size_t count) {
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    while (out.size() < count) {
        // Asking for no more than what is still missing leaves later bytes in the socket for the
        // next read.
        const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, count - out.size()), 0);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

inline bool send_all(int fd, const std::vector<std::uint8_t>& b) {
    std::size_t at = 0;
    while (at < b.size()) {
        // send may take part of the buffer, hence the offset. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Listens on a port of its own and relays its first connection to `target`,
// recording both directions.
class Tee {
public:
    explicit Tee(std::uint16_t target) : target_(target) {
        listener_ = listen_loopback(port_);
        thread_ = std::thread([this] { run(); });
    }
    ~Tee() {
        ::shutdown(listener_, SHUT_RDWR);
        // The listener is closed after the join, so that run() does not use a descriptor number
        // that has already been freed.
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    std::vector<std::uint8_t> down() const {
        std::lock_guard lock(mutex_);
        return down_;
    }
    std::vector<std::uint8_t> up() const {
        std::lock_guard lock(mutex_);
        return up_;
    }

private:
    void run() {
        int in = accept_within(listener_, -1);
        if (in < 0) return;
        int out = connect_loopback(target_);
        if (out < 0) {
            ::close(in);
            return;
        }
        std::thread upward([&] { copy(in, out, up_); });
        copy(out, in, down_);
        // The lambda holds `in` and `out` by reference and may still be using them, so the join
        // comes before the closes.
        upward.join();
        ::close(in);
        ::close(out);
    }
    // Recording comes before sending, so what the far end has received is already in the record.
    // Shutting both sockets down at the end wakes the recv of the other direction, which lets
    // run() join it.
    void copy(int from, int to, std::vector<std::uint8_t>& record) {
        std::uint8_t buf[65536];
        for (;;) {
            const ssize_t n = ::recv(from, buf, sizeof buf, 0);
            if (n <= 0) break;
            {
                std::lock_guard lock(mutex_);
                record.insert(record.end(), buf, buf + n);
            }
            if (!send_all(to, std::vector<std::uint8_t>(buf, buf + n))) break;
        }
        ::shutdown(to, SHUT_RDWR);
        ::shutdown(from, SHUT_RDWR);
    }
    std::uint16_t target_;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> down_, up_;
    std::thread thread_;
};

}  // namespace client_net::testing
