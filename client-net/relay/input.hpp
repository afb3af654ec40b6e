#pragma once
// Input application: the game thread's look and held keys applied to the
// local player each game tick.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void apply_input(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
