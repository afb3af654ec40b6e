#pragma once
// Entering a world: the relay forgets the previous one and tells the game
// thread to do the same.

#include "calyra-client/client.hpp"
#include "client-net/relay/relay.hpp"

#include <string_view>

namespace client_net::relay {

WorldInfo world_info_of(std::string_view name, const calyra_client::WorldHolder& holder);
// first_entry: the login packet (a respawn otherwise).
void enter_world(Relay& relay, WorldInfo info, bool first_entry);

}  // namespace client_net::relay
