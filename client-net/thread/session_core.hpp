#pragma once
// What the network thread needs of the session core: start a session, run
// its per-pass work and its game tick, and learn its stage and its end. The
// network thread never reaches further into the core than this.

#include "client-net/thread/address.hpp"

#include "platform/rt/tcp.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_net {

enum class SessionStage : std::uint8_t { Connecting, Login, Configuration, Game };

class SessionCore {
public:
    virtual ~SessionCore() = default;
    // Reads and handles everything that has arrived.
    virtual void run_pass() = 0;
    virtual void run_game_tick() = 0;
    virtual SessionStage stage() const = 0;
    // The player has been placed in a world.
    virtual bool in_world() const = 0;
    // The reason once the connection has ended (possibly empty).
    virtual std::optional<std::string> ended() const = 0;
};

struct JoinRequest {
    // The name the handshake carries.
    ServerAddress server;
    // Where the connection goes (the proxy's loopback end, or the server).
    platform::rt::Endpoint connect_to;
    std::string player_name;
    std::uint8_t view_distance = 8;
};

using SessionStarter =
    std::function<tl::expected<std::unique_ptr<SessionCore>, std::string>(const JoinRequest&)>;

}  // namespace client_net
