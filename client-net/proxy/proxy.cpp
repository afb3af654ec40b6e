#include "client-net/proxy/proxy.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace client_net::proxy {

namespace {

using platform::rt::Endpoint;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kReceiveBuffer = 65536;
constexpr std::size_t kCopyBuffer = 8192;
constexpr std::size_t kThreadStack = 2 * 1024 * 1024;

std::string error_text(int code) {
    return std::system_category().message(code);
}

// One socket handle, closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        reset();
        fd_ = std::exchange(o.fd_, -1);
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void shutdown_both() const {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

private:
    int fd_ = -1;
};

std::optional<Endpoint> endpoint_of(const sockaddr_storage& s) {
    if (s.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(s);
        asio::ip::address_v4::bytes_type b;
        std::memcpy(b.data(), &a.sin_addr, 4);
        return Endpoint(asio::ip::address_v4(b), ntohs(a.sin_port));
    }
    if (s.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(s);
        asio::ip::address_v6::bytes_type b;
        std::memcpy(b.data(), &a.sin6_addr, 16);
        return Endpoint(asio::ip::address_v6(b), ntohs(a.sin6_port));
    }
    return std::nullopt;
}

std::optional<Endpoint> local_of(int fd) {
    sockaddr_storage s{};
    socklen_t n = sizeof s;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &n) != 0) return std::nullopt;
    return endpoint_of(s);
}

std::optional<Endpoint> peer_of(int fd) {
    sockaddr_storage s{};
    socklen_t n = sizeof s;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&s), &n) != 0) return std::nullopt;
    return endpoint_of(s);
}

bool is_loopback(const Endpoint& e) {
    const auto a = e.address();
    if (a.is_v4()) return a.to_v4().to_bytes()[0] == 127;
    return a.to_v6() == asio::ip::address_v6::loopback();
}

bool set_blocking(int fd, bool blocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

void set_nodelay(int fd) {
    int one = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// All of `bytes`, continuing after partial sends and interruptions.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

tl::expected<Fd, std::string> connect_with_timeout(const Endpoint& server,
                                                   std::chrono::milliseconds timeout) {
    Fd fd(::socket(server.address().is_v4() ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return tl::unexpected(error_text(errno));
    if (!set_blocking(fd.get(), false)) return tl::unexpected(error_text(errno));
    if (::connect(fd.get(), static_cast<const sockaddr*>(server.data()),
                  static_cast<socklen_t>(server.size())) != 0) {
        if (errno != EINPROGRESS) return tl::unexpected(error_text(errno));
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return tl::unexpected(error_text(ETIMEDOUT));
            pollfd p{fd.get(), POLLOUT, 0};
            const int rc = ::poll(&p, 1, static_cast<int>(left.count()));
            if (rc < 0 && errno == EINTR) continue;
            if (rc < 0) return tl::unexpected(error_text(errno));
            if (rc == 0) return tl::unexpected(error_text(ETIMEDOUT));
            int err = 0;
            socklen_t n = sizeof err;
            if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &n) != 0) err = errno;
            if (err != 0) return tl::unexpected(error_text(err));
            break;
        }
    }
    if (!set_blocking(fd.get(), true)) return tl::unexpected(error_text(errno));
    return fd;
}

// Starts `body` on a thread of its own name and stack size; the handle, or
// the error's text.
template <class F>
tl::expected<pthread_t, std::string> start_thread(const char* name, F body) {
    auto payload = std::make_unique<F>(std::move(body));
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kThreadStack);
    pthread_t handle{};
    const int rc = pthread_create(
        &handle, &attr,
        [](void* p) -> void* {
            std::unique_ptr<F> owned(static_cast<F*>(p));
            (*owned)();
            return nullptr;
        },
        payload.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return tl::unexpected(error_text(rc));
    (void)payload.release();
    pthread_setname_np(handle, name);
    return handle;
}

void pump_client_to_server(Fd client, Fd server) {
    std::vector<std::uint8_t> buffer(kCopyBuffer);
    for (;;) {
        const ssize_t n = ::recv(client.get(), buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (!write_all(server.get(), std::span(buffer.data(), static_cast<std::size_t>(n)))) break;
    }
    server.shutdown_both();
    client.shutdown_both();
}

struct ProxyThread {
    std::optional<ProxyInspector> inspector;
    Sender<ProxyMessage> messages;
    Fd listener;
    Fd server;
    ProxyOptions options;

    // The session core's connection, or nothing when none came in time.
    Fd accept_client() {
        if (!set_blocking(listener.get(), false)) return {};
        const auto own = local_of(listener.get());
        if (!own) return {};
        const auto deadline = Clock::now() + options.accept_timeout;
        for (;;) {
            Fd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) return {};
                if (Clock::now() >= deadline) return {};
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const auto peer = peer_of(client.get());
            if (!peer || !is_loopback(*peer)) continue;
            if (options.accept_peer && !options.accept_peer(*peer, *own)) continue;
            if (!set_blocking(client.get(), true)) return {};
            return client;
        }
    }

    void run() {
        Fd client = accept_client();
        if (!client) {
            server.shutdown_both();
            return;
        }
        set_nodelay(client.get());
        set_nodelay(server.get());
        Fd client_up(::fcntl(client.get(), F_DUPFD_CLOEXEC, 0));
        Fd server_up(::fcntl(server.get(), F_DUPFD_CLOEXEC, 0));
        std::optional<pthread_t> up;
        if (client_up && server_up) {
            auto started = start_thread("quenk-net-proxy-up", [c = std::move(client_up),
                                                               s = std::move(server_up)]() mutable {
                pump_client_to_server(std::move(c), std::move(s));
            });
            if (started) up = *started;
        }
        if (up) relay(client);
        server.shutdown_both();
        client.shutdown_both();
        if (up) pthread_join(*up, nullptr);
    }

    void relay(const Fd& client) {
        std::vector<std::uint8_t> buffer(kReceiveBuffer);
        std::vector<std::uint8_t> out;
        FrameTracker tracker(std::move(inspector), std::move(messages));
        for (;;) {
            const ssize_t n = ::recv(server.get(), buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (options.stats) options.stats->blocks_read.fetch_add(1, std::memory_order_relaxed);
            out.clear();
            const bool go_on =
                tracker.feed(std::span(buffer.data(), static_cast<std::size_t>(n)), out);
            if (options.stats) {
                options.stats->writes.fetch_add(1, std::memory_order_relaxed);
                options.stats->bytes_written.fetch_add(out.size(), std::memory_order_relaxed);
            }
            if (!write_all(client.get(), out) || !go_on) break;
        }
    }
};

}  // namespace

bool peer_is_own_socket(const Endpoint& peer, const Endpoint& listener) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd == ::dirfd(dir)) continue;
        const auto local = local_of(static_cast<int>(fd));
        if (!local || *local != peer) continue;
        const auto remote = peer_of(static_cast<int>(fd));
        if (remote && *remote == listener) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

tl::expected<ProxyStart, std::string> start_server_proxy(const Endpoint& server,
                                                         std::optional<ProxyInspector> inspector,
                                                         ProxyOptions options) {
    auto connection = connect_with_timeout(server, options.connect_timeout);
    if (!connection) return tl::unexpected(connection.error());
    Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener) return tl::unexpected(error_text(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener.get(), 4) != 0)
        return tl::unexpected(error_text(errno));
    auto local = local_of(listener.get());
    if (!local) return tl::unexpected(error_text(errno));
    auto [sender, receiver] = make_channel<ProxyMessage>();
    auto thread = std::make_unique<ProxyThread>(
        ProxyThread{std::move(inspector), std::move(sender), std::move(listener),
                    std::move(*connection), std::move(options)});
    auto started = start_thread("quenk-net-proxy", [t = std::move(thread)]() mutable {
        t->run();
        auto stats = t->options.stats;
        t.reset();
        if (stats) stats->ended.store(true);
    });
    if (!started) return tl::unexpected(started.error());
    pthread_detach(*started);
    return ProxyStart{std::move(receiver), *local};
}

}  // namespace client_net::proxy
