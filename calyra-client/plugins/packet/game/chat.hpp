#pragma once
// The chat packets' handlers: each writes one ChatReceivedEvent.

#include "calyra-client/plugins/client_chat/received.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game {

HandlerResult handle_player_chat(platform::ecs::World& world, platform::ecs::Entity client,
                                 const calyra_protocol::packets::game::ClientboundPlayerChat& p);
HandlerResult handle_system_chat(platform::ecs::World& world, platform::ecs::Entity client,
                                 const calyra_protocol::packets::game::ClientboundSystemChat& p);
HandlerResult handle_disguised_chat(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundDisguisedChat& p);

// Writes the message for a system chat packet; the session core's system
// chat handler calls it after keeping the line in the client's log.
HandlerResult write_system_chat(platform::ecs::World& world, platform::ecs::Entity client,
                                const calyra_protocol::packets::game::ClientboundSystemChat& p);

}  // namespace calyra_client::plugins::packet::game
