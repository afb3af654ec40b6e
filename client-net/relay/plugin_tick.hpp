#pragma once
// The relay's game-tick systems, registered by its plugin.

#include "platform/ecs/ecs.hpp"

namespace client_net::relay {

// The input, hands, flight and report systems in their places among the
// session core's game-tick systems.
void add_relay_tick_systems(platform::ecs::App& app);

}  // namespace client_net::relay
