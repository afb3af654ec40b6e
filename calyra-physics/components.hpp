#pragma once
// What movement physics shares with the rest of the store besides the
// entity library's components.

#include "calyra-entity/schedules.hpp"

namespace calyra_physics {

// The game-tick schedule: physics owns it, and the network loop runs it once
// per game tick.
using calyra_entity::GameTick;

}  // namespace calyra_physics
