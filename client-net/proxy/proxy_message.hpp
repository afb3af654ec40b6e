#pragma once
// Messages from the proxy thread to the network thread.

#include "calyra-protocol/packets/game/misc.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace client_net::proxy {

namespace proxy_message {
struct Cooldown {
    std::string group;
    std::int32_t ticks = 0;  // never negative
};
struct Particles {
    std::unique_ptr<calyra_protocol::packets::game::ClientboundLevelParticles> record;
};
}  // namespace proxy_message

using ProxyMessage = std::variant<proxy_message::Cooldown, proxy_message::Particles>;

}  // namespace client_net::proxy
