/*
 * Declares the system that applies the game thread's commands, with the two queries it runs on.
 * The player query matches only a local entity that is in game and has its entity id, while the
 * connection query asks for the local entity alone, so a custom click action can go out when no
 * player is in a world.
 */
#pragma once
// The game thread's commands applied.

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

namespace client_net::relay {

using RequestsPlayerQuery = platform::ecs::Query<
    platform::ecs::Entity, platform::ecs::Mut<calyra_entity::inventory::Inventory>,
    const calyra_core::GameMode&, const calyra_entity::PlayerAbilities&,
    const calyra_client::WorldHolder&,
    platform::ecs::Opt<const calyra_client::plugins::inventory::LastSentSelectedHotbarSlot&>,
    const calyra_client::plugins::movement::ClientMovementState&, const calyra_entity::Jumping&,
    platform::ecs::With<calyra_entity::LocalEntity>,
    platform::ecs::With<calyra_client::client::InGameState>,
    platform::ecs::With<calyra_core::MinecraftEntityId>>;
using RequestsConnectionQuery =
    platform::ecs::Query<platform::ecs::Mut<calyra_client::RawConnection>,
                         platform::ecs::With<calyra_entity::LocalEntity>>;

void relay_requests(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                    RequestsPlayerQuery players, RequestsConnectionQuery connections);
extern template platform::ecs::SystemConfigs relay_system<&relay_requests>();

}  // namespace client_net::relay
