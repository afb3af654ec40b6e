#pragma once
// What the network thread needs of the session core: start a session with
// the network side's plugins in its store, run its per-pass work and its
// game tick, and reach the store's world (where the relay says when the
// loop is over).

#include "calyra-client/connection_error.hpp"
#include "client-net/thread/address.hpp"

#include "platform/ecs/ecs.hpp"
#include "platform/rt/endpoint.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace client_net {

class SessionCore {
public:
    virtual ~SessionCore() = default;
    // The update pass: everything that has arrived is read and handled.
    virtual void run_pass() = 0;
    virtual void run_game_tick() = 0;
    // The store's end-of-update bookkeeping, once per pass after the tick.
    virtual void end_pass() = 0;
    virtual platform::ecs::World& world() = 0;
};

struct JoinRequest {
    // The name the handshake carries.
    ServerAddress server;
    // Where the connection goes (the proxy's loopback end, or the server).
    platform::rt::Endpoint connect_to;
    std::string player_name;
    std::uint8_t view_distance = 8;
    // The network side's plugins, added after the session core's own (whose
    // brand plugin is left out) and before the connect.
    std::function<void(platform::ecs::App&)> add_plugins;
};

using SessionStarter =
    std::function<tl::expected<std::unique_ptr<SessionCore>, calyra_client::ConnectionError>(
        const JoinRequest&)>;

}  // namespace client_net
