#pragma once
// The world relay: the game packets of each pass turned into messages for
// the game thread, relay state and a few answers to the server.

#include "calyra-protocol/packets/game/packet.hpp"
#include "client-net/relay/relay.hpp"

#include <optional>
#include <string>
#include <utility>

namespace client_net::relay {

void relay_world(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
