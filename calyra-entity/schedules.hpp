#pragma once
// The schedules that entity systems join, apart from the runtime's own.

#include "platform/ecs/schedule.hpp"

namespace calyra_entity {

// The game-tick schedule. Movement physics owns it and runs it once per game
// tick; it is declared here, the lowest library whose systems run in it.
inline constexpr platform::ecs::ScheduleLabel GameTick{"GameTick"};

}  // namespace calyra_entity
