#pragma once
// The game thread's commands applied.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void relay_requests(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
