#pragma once
// The client's own health reaching zero as a death message.

#include "calyra-client/gameplay/common.hpp"
#include "calyra-client/plugins/packet/game/events/death.hpp"
#include "calyra-entity/metadata/generated/components.hpp"

namespace calyra_client::plugins::packet {

using namespace calyra_client::gameplay;

// Runs in Update, added by the packet plugin.
void death_event_on_0_health(Query<Entity, const calyra_entity::metadata::Health&,
                                   platform::ecs::Changed<calyra_entity::metadata::Health>>
                                 q,
                             MessageWriter<game::events::DeathEvent> deaths);

}  // namespace calyra_client::plugins::packet
