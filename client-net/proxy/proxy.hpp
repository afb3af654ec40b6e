#pragma once
// The local TCP proxy between the session core and the real server: one
// loopback connection accepted, the server's stream followed and rewritten
// on its way down, the session core's stream copied up as it is.

#include "client-net/proxy/frame_tracker.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/tcp.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace client_net::proxy {

// Counts of the server-to-client pump, for measuring.
struct ProxyStats {
    std::atomic<std::uint64_t> blocks_read{0};
    std::atomic<std::uint64_t> writes{0};
    std::atomic<std::uint64_t> bytes_written{0};
    std::atomic<bool> ended{false};
};

// Decides whether a loopback connection to the listener is the session
// core's. The listener's own address comes along. A refusal is asked again
// a few times at once: the answer may depend on descriptors still moving.
using PeerCheck =
    std::function<bool(const platform::rt::Endpoint& peer, const platform::rt::Endpoint& listener)>;

// True when the connecting socket is one of this process's own, so that no
// other local program can take the server session. It looks through the
// open descriptors, so a socket moving between them can be missed once.
bool peer_is_own_socket(const platform::rt::Endpoint& peer, const platform::rt::Endpoint& listener);

struct ProxyOptions {
    std::chrono::milliseconds connect_timeout{10'000};
    std::chrono::milliseconds accept_timeout{30'000};
    PeerCheck accept_peer = peer_is_own_socket;
    std::shared_ptr<ProxyStats> stats;
};

struct ProxyStart {
    platform::rt::Receiver<ProxyMessage> messages;
    platform::rt::Endpoint local;
    // "quenk-net-proxy", which starts and joins "quenk-net-proxy-up".
    // Stopping it stops listening and closes both connections; dropping it
    // stops and joins it.
    platform::rt::StoppableThread thread;
};

// Connects to the server, listens on 127.0.0.1 and starts the proxy thread,
// which serves one connection of the session core. A failure is the socket's
// error; nothing is left running then.
tl::expected<ProxyStart, platform::rt::IoError> start_server_proxy(
    const platform::rt::Endpoint& server, std::optional<ProxyInspector> inspector,
    ProxyOptions options = {});

}  // namespace client_net::proxy
