#pragma once
// Input application: the game thread's look and held keys applied to the
// local player each game tick.

#include "calyra-client/plugins/movement.hpp"
#include "calyra-physics/quenk.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

#include <deque>
#include <optional>
#include <utility>

namespace client_net::relay {

using PlayerInputQuery =
    platform::ecs::Query<platform::ecs::Mut<calyra_entity::LookDirection>,
                         platform::ecs::Mut<calyra_client::plugins::movement::ClientMovementState>,
                         platform::ecs::Mut<calyra_entity::Jumping>,
                         const calyra_entity::metadata::Sprinting&,
                         platform::ecs::Opt<const calyra_physics::quenk::ExtraAttributes&>,
                         platform::ecs::With<calyra_entity::LocalEntity>>;

// The server takes jumping away by setting the jump strength to nothing.
bool jump_allowed(const calyra_physics::quenk::ExtraAttributes* extra);

void apply_input(platform::ecs::ResMut<Relay> relay, PlayerInputQuery players);
extern template platform::ecs::SystemConfigs relay_system<&apply_input>();

// Drops the changes the game thread has applied, then lays the rest over its
// look. Nothing when the result is not finite.
std::optional<std::pair<float, float>> sum_timed_rotations(std::deque<LookChange>& ring,
                                                           const InputState& input);

// The walk direction of the four movement keys; opposite keys cancel.
calyra_client::plugins::movement::MoveDirection walk_direction(bool forward, bool backward,
                                                               bool left, bool right);

}  // namespace client_net::relay
