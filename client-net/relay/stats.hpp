#pragma once
// The statistics report and the end of the connection.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void report_stats(platform::ecs::ResMut<Relay> relay);
void relay_end(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
