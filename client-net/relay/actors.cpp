#include "client-net/relay/actors.hpp"

namespace client_net::relay {

void report_actors(platform::ecs::ResMut<Relay>) {}

std::vector<NetEvent> sorted_ids(ActorTable& table) {
    table.clear();
    return {};
}

}  // namespace client_net::relay
