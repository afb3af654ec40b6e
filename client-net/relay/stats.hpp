#pragma once
// The statistics report and the end of the connection.

#include "calyra-client/client.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

namespace client_net::relay {

// The local player in game, with its tab list.
using StatsPlayers = platform::ecs::Query<const calyra_client::local_player::TabList&,
                                          const calyra_entity::EntityUuid&,
                                          platform::ecs::With<calyra_entity::LocalEntity>,
                                          platform::ecs::With<calyra_client::client::InGameState>,
                                          platform::ecs::With<calyra_core::MinecraftEntityId>>;

// Once a second while in game: the brand, the ping and the player count.
void report_stats(platform::ecs::ResMut<Relay> relay, StatsPlayers players);
extern template platform::ecs::SystemConfigs relay_system<&report_stats>();
// The end of the connection: one Disconnected, then the relay closes.
void relay_end(
    platform::ecs::ResMut<Relay> relay,
    platform::ecs::MessageReader<calyra_client::plugins::join::ConnectionFailedEvent> failures,
    platform::ecs::MessageReader<calyra_client::plugins::disconnect::DisconnectEvent> disconnects);
extern template platform::ecs::SystemConfigs relay_system<&relay_end>();

}  // namespace client_net::relay
