#pragma once
// Death: the server's combat-kill packet and the client's own health
// reaching zero both end in one message.

#include "calyra-client/gameplay/common.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-protocol/packets/game/player.hpp"

#include <optional>

namespace calyra_client::plugins::packet::game::events {
// The combat-kill handler writes it with the packet, the health watch
// without one.
struct DeathEvent {
    platform::ecs::Entity entity;
    std::optional<calyra_protocol::packets::game::ClientboundPlayerCombatKill> packet;
};
}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::packet {

using namespace calyra_client::gameplay;

// Runs in Update, added by the packet plugin.
void death_event_on_0_health(Query<Entity, const calyra_entity::metadata::Health&,
                                   platform::ecs::Changed<calyra_entity::metadata::Health>>
                                 q,
                             MessageWriter<game::events::DeathEvent> deaths);

}  // namespace calyra_client::plugins::packet
