#pragma once
// Entity reports: the non-player entities, diffed against what was sent.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void report_entities(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
