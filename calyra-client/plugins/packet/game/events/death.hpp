#pragma once
// Death: the server's combat-kill packet and the client's own health
// reaching zero both end in one message.

#include "calyra-protocol/packets/game/player.hpp"
#include "platform/ecs/entity.hpp"

#include <optional>

namespace calyra_client::plugins::packet::game::events {

// The combat-kill handler writes it with the packet, the health watch
// without one.
struct DeathEvent {
    platform::ecs::Entity entity;
    std::optional<calyra_protocol::packets::game::ClientboundPlayerCombatKill> packet;
};

}  // namespace calyra_client::plugins::packet::game::events
