#pragma once
// How long a client has been in its world, in game ticks.

#include <cstdint>

namespace calyra_client::plugins::tick_counter {

// Game ticks since the client logged into its world.
struct TicksConnected {
    std::uint64_t value = 0;
};

}  // namespace calyra_client::plugins::tick_counter
