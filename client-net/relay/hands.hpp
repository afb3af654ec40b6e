#pragma once
// The hand controller: held buttons turned into attacks, block breaking and
// item use, with their timers.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void drive_hands(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
