#include "client-net/relay/entities.hpp"

namespace client_net::relay {

void report_entities(platform::ecs::ResMut<Relay>) {}

std::vector<NetEvent> sorted_entity_ids(EntityTable& table) {
    table.clear();
    return {};
}

}  // namespace client_net::relay
