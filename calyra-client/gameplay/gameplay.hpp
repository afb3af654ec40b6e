#pragma once
// The play-state components of the gameplay systems, for the bundle that a
// client receives when it enters the game state.

#include "platform/ecs/commands.hpp"

namespace calyra_client::gameplay {

// Inserts every play-state component of the gameplay plugins at its
// default value.
void insert_gameplay_state(platform::ecs::EntityCommands& entity);

}  // namespace calyra_client::gameplay
