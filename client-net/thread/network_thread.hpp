#pragma once
// The network thread "quenk-net": it announces the connection, resolves the
// server, starts its helper threads and the session through the proxy, and
// runs the session at 60 passes and 20 game ticks a second until the
// connection ends or the game quits. Everything that ends it early reaches
// the game thread as a Disconnected event.

#include "client-net/console/console.hpp"
#include "client-net/messages.hpp"
#include "client-net/proxy/proxy_message.hpp"
#include "client-net/resolve/address.hpp"
#include "client-net/skin/skin_service.hpp"
#include "client-net/thread/address.hpp"
#include "client-net/thread/fixed_rate.hpp"
#include "client-net/thread/session_core.hpp"
#include "client-net/token/session_token.hpp"

#include "platform/rt/endpoint.hpp"
#include "platform/rt/io_error.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::rt {
class Runtime;
}  // namespace platform::rt

namespace client_net {

struct TexturePackIdentity {
    Uuid pack;
    std::string content_hash;  // lower-case hex
};

struct NetStartConfig {
    std::optional<std::filesystem::path> skin_cache_dir;
    std::optional<std::filesystem::path> session_file;
    std::optional<TexturePackIdentity> texture_pack;
    std::string address;
    std::string player_name;
    std::uint8_t view_distance = 8;
};

struct ResolvedServer {
    ServerAddress name;
    platform::rt::Endpoint socket;
};

// What the proxy is handed besides the server's address.
struct ProxySettings {
    Sender<NetEvent> to_game;
    std::optional<SkinFetcher> skins;
    std::optional<TexturePackIdentity> texture_pack;
    // Where the session tokens the joined server hands out go.
    std::optional<SessionPayloadSender> session_tokens;
};

struct ProxyStart {
    // Where the session core connects.
    platform::rt::Endpoint local;
    // What the proxy reads for the network side beside the HUD events.
    std::optional<Receiver<proxy::ProxyMessage>> messages;
    // The proxy's threads, stopped and joined when this goes.
    platform::rt::StoppableThread threads;
};

// The pieces the network thread drives, replaceable for tests and for the
// cores that come.
struct NetworkServices {
    std::function<tl::expected<ResolvedServer, resolve::ResolutionError>(platform::rt::Runtime&,
                                                                         const ServerAddress&)>
        resolve;
    std::function<tl::expected<ProxyStart, platform::rt::IoError>(
        const platform::rt::Endpoint& server, ProxySettings settings)>
        start_proxy;
    SessionStarter start_session;
    // Starts the key and skin threads; none in tests that need no skins.
    std::function<SkinService(std::optional<std::filesystem::path> skin_dir, Sender<NetEvent>)>
        start_skins;
    std::function<std::unique_ptr<LoopClock>()> make_clock;
    // The console bridge; when empty the relay's lines go nowhere and none
    // are typed (tests that must not take the process's standard input).
    std::function<Console()> start_console = start_console_threads;
};

// The server's service record followed, the inspecting proxy in between,
// the vendor's key service and texture host; the caller supplies the
// session core.
NetworkServices default_network_services(SessionStarter start_session);

// The checks, then "quenk-net". The caller owns the thread: it ends after
// a quit command or once the game side's ends are gone, having joined every
// thread it started.
tl::expected<platform::rt::Thread, NetStartError> start_network_thread(NetStartConfig config,
                                                                       NetEnds ends,
                                                                       NetworkServices services);

// The thread body with its crash guard.
void run_network_thread(std::unique_ptr<platform::rt::Runtime> runtime, NetStartConfig config,
                        ServerAddress address, NetEnds ends, NetworkServices services);

}  // namespace client_net
