/*
 * Declares the three movement systems and the component sets they run over. The queries select the
 * local entity, and the sprint and flight ones also wait until the client has loaded. Components
 * wrapped in Opt may be absent, so the systems have to handle a null for them.
 */
#pragma once
// Movement adjustments around the session core's physics.

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

namespace client_net::relay {

using SprintQuery = platform::ecs::Query<
    const calyra_client::plugins::movement::ClientMovementState&, const calyra_entity::Physics&,
    const calyra_entity::PlayerAbilities&, platform::ecs::Opt<const calyra_entity::data::Pose&>,
    const calyra_entity::metadata::FallFlying&, const calyra_entity::Crouching&,
    platform::ecs::Opt<const calyra_client::local_player::Hunger&>,
    const calyra_entity::ActiveEffects&, platform::ecs::Mut<calyra_entity::metadata::Sprinting>,
    platform::ecs::Mut<calyra_entity::Attributes>, platform::ecs::With<calyra_entity::LocalEntity>,
    platform::ecs::With<calyra_entity::HasClientLoaded>>;

// The play-state handlers keep the client's game mode record; the gameplay
// systems read the bare mode. Either one is taken.
using FlightQuery = platform::ecs::Query<
    platform::ecs::Entity, platform::ecs::Opt<const calyra_client::client::GameMode&>,
    platform::ecs::Opt<const calyra_core::GameMode&>, const calyra_entity::Physics&,
    platform::ecs::Mut<calyra_entity::PlayerAbilities>,
    platform::ecs::With<calyra_entity::LocalEntity>,
    platform::ecs::With<calyra_entity::HasClientLoaded>>;

using HoldQuery = platform::ecs::Query<
    const calyra_entity::Position&, const calyra_entity::LookDirection&,
    platform::ecs::Mut<calyra_entity::LastSentPosition>,
    platform::ecs::Mut<calyra_client::plugins::movement::ClientMovementState>,
    platform::ecs::Mut<calyra_client::plugins::movement::LastSentLookDirection>,
    platform::ecs::Mut<calyra_entity::Physics>, platform::ecs::With<calyra_entity::LocalEntity>>;

// Takes both the sprinting flag and the attributes as mutable, because set_sprinting is given the
// two together.
void keep_sprint_while_strafing(platform::ecs::Res<Relay> relay, SprintQuery players);
// The instantiation lives in movement.cpp; the extern form keeps including files from making their
// own, so the two lists must match.
extern template platform::ecs::SystemConfigs relay_system<&keep_sprint_while_strafing>();
// Has to run after physics, whose ground contact ends flight, and before send_position.
void settle_flight(FlightQuery players, platform::ecs::Commands commands);
extern template platform::ecs::SystemConfigs relay_system<&settle_flight>();
// Works only if it runs before send_position, since it rewrites the records of what was last sent.
void hold_position(platform::ecs::Res<Relay> relay, HoldQuery players);
extern template platform::ecs::SystemConfigs relay_system<&hold_position>();

}  // namespace client_net::relay
