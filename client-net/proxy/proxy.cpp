#include "client-net/proxy/proxy.hpp"

#include "platform/rt/runtime.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

namespace client_net::proxy {

namespace {

using platform::rt::Endpoint;
using platform::rt::IoError;
using platform::rt::TcpListener;
using platform::rt::TcpStream;
using Clock = std::chrono::steady_clock;

// Reads as large as loopback hands over at once: fewer reads, and fewer
// writes after them.
constexpr std::size_t kReceiveBuffer = 262144;
constexpr std::size_t kCopyBuffer = 8192;

// How many times in a row the check looks for a loopback connection's socket
// among ours before it turns the connection away. A look that misses the
// session core's socket overlapped a move of it (below); the next one, taken
// at once, finds it on its new descriptor. The rest is margin.
constexpr int kPeerLooks = 4;

std::optional<Endpoint> endpoint_of(const sockaddr_storage& s) {
    if (s.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(s);
        std::array<std::uint8_t, 4> b;
        std::memcpy(b.data(), &a.sin_addr, 4);
        return Endpoint(platform::rt::Address::v4(b), ntohs(a.sin_port));
    }
    if (s.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(s);
        std::array<std::uint8_t, 16> b;
        std::memcpy(b.data(), &a.sin6_addr, 16);
        return Endpoint(platform::rt::Address::v6(b), ntohs(a.sin6_port));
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
    return e.address().is_loopback();
}

std::span<std::byte> as_bytes(std::vector<std::uint8_t>& v, std::size_t n) {
    return std::as_writable_bytes(std::span(v.data(), n));
}

void pump_client_to_server(TcpStream client, TcpStream server) {
    std::vector<std::uint8_t> buffer(kCopyBuffer);
    for (;;) {
        auto n = client.read_some_blocking(as_bytes(buffer, buffer.size()));
        if (!n || *n == 0) break;
        if (!server.write_all_blocking(as_bytes(buffer, *n))) break;
    }
    server.shutdown_both();
    client.shutdown_both();
}

// What the proxy thread and its owner share. The runtime carries the
// sockets and runs the accept on the proxy thread; the owner reaches the
// connections through handles of their own to end them.
struct Control {
    platform::rt::Runtime runtime;
    std::mutex mutex;
    bool stopping = false;
    std::vector<TcpStream> handles;

    // Keeps a handle of `stream` for stop(); false once stopping.
    bool watch(TcpStream& stream) {
        auto handle = stream.try_clone();
        std::lock_guard lock(mutex);
        if (stopping) return false;
        if (handle) handles.push_back(std::move(*handle));
        return true;
    }
    void stop(TcpListener* listener) {
        std::lock_guard lock(mutex);
        stopping = true;
        for (TcpStream& h : handles) h.shutdown_both();
        // The listener is the proxy thread's; the close runs there, or never
        // once the accept is over.
        asio::post(runtime.executor(), [listener] { listener->close(); });
    }
};

struct ProxyThread {
    std::shared_ptr<Control> control;
    std::optional<ProxyInspector> inspector;
    platform::rt::Sender<ProxyMessage> messages;
    TcpListener listener;
    TcpStream server;
    ProxyOptions options;

    // The session core's connection: loopback, and the one the check accepts.
    platform::rt::awaitable<tl::expected<TcpStream, IoError>> accept_client(Endpoint own) {
        const auto deadline = Clock::now() + options.accept_timeout;
        for (;;) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                co_return tl::unexpected(IoError{asio::error::timed_out});
            auto client = co_await listener.accept_timeout(left);
            if (!client) co_return client;
            const auto peer = client->peer_endpoint();
            if (!peer || !is_loopback(*peer)) continue;
            if (options.accept_peer && !own_peer(*peer, own)) continue;
            co_return client;
        }
    }

    // The check looks for the connecting socket among our descriptors, and
    // the session core moves its socket onto new ones just after its connect:
    // a dup, which keeps the socket, then the first descriptor closed. So the
    // socket is on one of our descriptors all along, and a look misses it
    // only when that close lands inside the look; a look taken right after
    // sees the new descriptor. Nothing here waits, so a foreign connection
    // costs a few looks, and asking again cannot let it in: its socket is
    // never one of ours.
    bool own_peer(const Endpoint& peer, const Endpoint& own) const {
        for (int look = 0; look < kPeerLooks; ++look)
            if (options.accept_peer(peer, own)) return true;
        return false;
    }

    void run() {
        std::optional<TcpStream> client;
        if (auto own = listener.local_endpoint()) {
            auto accepted = control->runtime.block_on(accept_client(*own));
            if (accepted && *accepted) client.emplace(std::move(**accepted));
        }
        // One connection is served; nobody else may queue behind it.
        listener.close();
        if (!client || !control->watch(*client) || !control->watch(server)) {
            server.shutdown_both();
            return;
        }
        (void)client->set_nodelay(true);
        (void)server.set_nodelay(true);
        auto client_up = client->try_clone();
        auto server_up = server.try_clone();
        std::optional<platform::rt::Thread> up;
        if (client_up && server_up) {
            auto started = platform::rt::Thread::start(
                "quenk-net-proxy-up",
                [c = std::make_shared<TcpStream>(std::move(*client_up)),
                 s = std::make_shared<TcpStream>(std::move(*server_up))]() mutable {
                    pump_client_to_server(std::move(*c), std::move(*s));
                });
            if (started) up.emplace(std::move(*started));
        }
        if (up) relay(*client);
        server.shutdown_both();
        client->shutdown_both();
    }

    void relay(TcpStream& client) {
        std::vector<std::uint8_t> buffer(kReceiveBuffer);
        FrameOutput out;
        std::vector<std::span<const std::byte>> pieces;
        FrameTracker tracker(std::move(inspector), std::move(messages));
        for (;;) {
            auto n = server.read_some_blocking(as_bytes(buffer, buffer.size()));
            if (!n || *n == 0) break;
            if (options.stats) options.stats->blocks_read.fetch_add(1, std::memory_order_relaxed);
            const bool go_on = tracker.feed(std::span(buffer.data(), *n), out);
            // The frames of one read leave in one gathered write, most of
            // them straight from the read buffer.
            pieces.clear();
            for (const auto piece : out.pieces()) pieces.push_back(std::as_bytes(piece));
            if (options.stats) {
                options.stats->writes.fetch_add(1, std::memory_order_relaxed);
                options.stats->bytes_written.fetch_add(out.size(), std::memory_order_relaxed);
            }
            if (!client.write_all_blocking(pieces) || !go_on) break;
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

tl::expected<ProxyStart, IoError> start_server_proxy(const Endpoint& server,
                                                     std::optional<ProxyInspector> inspector,
                                                     ProxyOptions options) {
    auto control = std::make_shared<Control>();
    auto connected =
        control->runtime.block_on(TcpStream::connect_timeout(server, options.connect_timeout));
    if (!connected) return tl::unexpected(IoError{asio::error::operation_aborted});
    if (!*connected) return tl::unexpected(connected->error());
    auto listener = TcpListener::bind(control->runtime.executor(), platform::rt::loopback());
    if (!listener) return tl::unexpected(listener.error());
    auto local = listener->local_endpoint();
    if (!local) return tl::unexpected(local.error());
    auto [sender, receiver] = platform::rt::channel<ProxyMessage>();
    auto thread = std::make_shared<ProxyThread>(
        ProxyThread{control, std::move(inspector), std::move(sender), std::move(*listener),
                    std::move(**connected), std::move(options)});
    TcpListener* const listening = &thread->listener;
    auto started = platform::rt::Thread::start("quenk-net-proxy", [thread]() mutable {
        thread->run();
        auto stats = thread->options.stats;
        thread.reset();
        if (stats) stats->ended.store(true);
    });
    if (!started) return tl::unexpected(IoError{started.error().code});
    // The thread's state lives until the thread has ended, which the owner
    // waits for after the stop: the listener is still there when it closes.
    platform::rt::StoppableThread owned(std::move(*started),
                                        [control, listening] { control->stop(listening); });
    return ProxyStart{std::move(receiver), *local, std::move(owned)};
}

}  // namespace client_net::proxy
