#pragma once
// The tab list: the players the server announces, per client and in one
// store-wide copy, with a message for every player added, changed or removed.

#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/plugins/packet/game/events/player_list.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet::game {

HandlerResult handle_player_info_update(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundPlayerInfoUpdate& p);
HandlerResult handle_player_info_remove(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundPlayerInfoRemove& p);

// Gives the players already in the world the profile that the tab list
// announces for their UUID, for the entities that came before their entry.
void retroactively_add_game_profile_component(
    platform::ecs::MessageReader<events::AddPlayerEvent> events,
    platform::ecs::Res<calyra_entity::plugin::indexing::EntityUuidIndex> uuids,
    platform::ecs::Commands commands);

}  // namespace calyra_client::plugins::packet::game
