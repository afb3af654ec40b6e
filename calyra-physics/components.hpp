#pragma once
// What movement physics shares with the rest of the store besides the
// entity library's components.

#include "platform/ecs/schedule.hpp"

namespace calyra_physics {

// The game-tick schedule: physics owns it, and the network loop runs it once
// per game tick. A label compares by name, so this is the same schedule as
// the one that the entity library's systems join.
inline constexpr platform::ecs::ScheduleLabel GameTick{"GameTick"};

}  // namespace calyra_physics
