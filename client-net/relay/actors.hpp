#pragma once
// Actor reports: the other players, diffed against what was sent.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void report_actors(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
