#pragma once
// The hand controller: held buttons turned into attacks, block breaking and
// item use, with their timers.
//
// `drive_hands` gathers the tick's buttons and what is in front of the
// player, `hand_tick` decides (a pure step over the hand state), and
// `drive_hands` carries the decisions out as packets and local effects.

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/attack.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/interact/pick.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "client-net/relay/hand_buttons.hpp"
#include "client-net/relay/hand_control.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

namespace client_net::relay {

using HandsPlayerQuery = platform::ecs::Query<
    platform::ecs::Entity, const calyra_client::plugins::interact::HitResultComponent&,
    const calyra_entity::LookDirection&, const calyra_core::GameMode&,
    const calyra_client::WorldHolder&, const calyra_entity::Attributes&,
    const calyra_entity::Physics&, const calyra_entity::ActiveEffects&,
    const calyra_entity::plugin::indexing::EntityIdIndex&, const calyra_entity::PlayerAbilities&,
    platform::ecs::Opt<const calyra_client::local_player::Hunger&>,
    platform::ecs::Opt<platform::ecs::Ref<calyra_entity::metadata::AbstractLivingUsingItem>>,
    platform::ecs::Mut<calyra_client::plugins::interact::BlockStatePredictionHandler>,
    platform::ecs::Mut<calyra_client::plugins::attack::TicksSinceLastAttack>,
    platform::ecs::With<calyra_entity::LocalEntity>,
    platform::ecs::With<calyra_client::client::InGameState>,
    platform::ecs::With<calyra_core::MinecraftEntityId>>;
using HandsPositionQuery = platform::ecs::Query<const calyra_entity::Position&,
                                                platform::ecs::Without<calyra_entity::LocalEntity>>;

void drive_hands(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                 HandsPlayerQuery players, HandsPositionQuery positions);
extern template platform::ecs::SystemConfigs relay_system<&drive_hands>();

}  // namespace client_net::relay
