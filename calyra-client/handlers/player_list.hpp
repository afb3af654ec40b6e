#pragma once
// The tab list: the players the server announces, per client and in one
// store-wide copy, with a message for every player added, changed or removed.

#include "calyra-client/handlers/local_player.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game::events {

struct AddPlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};
// A known player changed; the entry as it is now.
struct UpdatePlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};
// The entry the player had.
struct RemovePlayerEvent {
    platform::ecs::Entity entity;
    local_player::TabListEntry info;
};

}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::packet::game {

HandlerResult handle_player_info_update(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundPlayerInfoUpdate& p);
HandlerResult handle_player_info_remove(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundPlayerInfoRemove& p);

}  // namespace calyra_client::plugins::packet::game
