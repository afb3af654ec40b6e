#pragma once
// Connection stages and the view distance: the status texts of the login
// and configuration stages, and the view distance passed to the session.

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/packet/config/events/receive.hpp"
#include "calyra-client/plugins/packet/game/events/receive.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-protocol/serverbound/records.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"
#include "client-net/texts.hpp"

namespace client_net::relay {

inline constexpr std::string_view login_stage_text = texts::login_stage;
inline constexpr std::string_view config_stage_text = texts::config_stage;

using StageClients = platform::ecs::Query<
    platform::ecs::Entity,
    platform::ecs::Opt<platform::ecs::Mut<calyra_protocol::serverbound::ClientInformation>>,
    platform::ecs::Opt<platform::ecs::Mut<calyra_client::WorldHolder>>,
    platform::ecs::Has<calyra_client::client::InGameState>,
    platform::ecs::With<calyra_entity::LocalEntity>>;
using LoggingIn =
    platform::ecs::Query<platform::ecs::Entity, platform::ecs::With<calyra_entity::LocalEntity>,
                         platform::ecs::Added<calyra_client::plugins::packet::login::InLoginState>>;
using Configuring =
    platform::ecs::Query<platform::ecs::Entity, platform::ecs::With<calyra_entity::LocalEntity>,
                         platform::ecs::Added<calyra_client::client::InConfigState>>;
// Logins that ended since the last run: each leads into configuration, even
// when the whole configuration passed within one pass.
using LoginsEnded =
    platform::ecs::RemovedComponents<calyra_client::plugins::packet::login::InLoginState>;
using LocalPlayers =
    platform::ecs::Query<platform::ecs::Entity, platform::ecs::With<calyra_entity::LocalEntity>>;
using ConfigPackets = platform::ecs::MessageReader<
    calyra_client::plugins::packet::config::events::ReceiveConfigPacketEvent>;

void relay_stage(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                 ConfigPackets config_packets, StageClients clients, LoggingIn logging_in,
                 Configuring configuring, LoginsEnded logins_ended, LocalPlayers locals);
extern template platform::ecs::SystemConfigs relay_system<&relay_stage>();

}  // namespace client_net::relay
