#include "client-net/relay/world_entry.hpp"

namespace client_net::relay {

WorldInfo world_info_of(std::string_view name, const calyra_client::WorldHolder&) {
    return WorldInfo{std::string(name), 0, 0};
}

void enter_world(Relay& relay, WorldInfo info, bool) {
    relay.world_info = std::move(info);
}

}  // namespace client_net::relay
