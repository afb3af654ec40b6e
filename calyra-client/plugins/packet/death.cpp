/*
 * Writes one DeathEvent, its second field left as nullopt, for each row whose Health changed since
 * the system's previous run and now equals exactly 0.0f.
 */
#include "calyra-client/plugins/packet/death.hpp"

namespace calyra_client::plugins::packet {

void death_event_on_0_health(Query<Entity, const calyra_entity::metadata::Health&,
                                   platform::ecs::Changed<calyra_entity::metadata::Health>>
                                 q,
                             MessageWriter<game::events::DeathEvent> deaths) {
    for (auto [entity, health] : q)
        if (health.value == 0.0f) deaths.write(game::events::DeathEvent{entity, std::nullopt});
}

}  // namespace calyra_client::plugins::packet
