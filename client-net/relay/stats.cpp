#include "client-net/relay/stats.hpp"

namespace client_net::relay {

void report_stats(platform::ecs::ResMut<Relay>) {}

void relay_end(platform::ecs::ResMut<Relay>) {}

}  // namespace client_net::relay
