#pragma once
// The queue of server block changes a client keeps while in the play state.

#include "blocks/block_state.hpp"
#include "calyra-core/position.hpp"

#include <utility>
#include <vector>

namespace calyra_client {

// Server block changes, applied to the world on the next game tick.
struct QueuedServerBlockUpdates {
    std::vector<std::pair<calyra_core::BlockPos, blocks::BlockState>> list;
};

}  // namespace calyra_client
