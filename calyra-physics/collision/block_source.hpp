#pragma once
// What the shape walks read of a world: the block state at a position. The
// world's chunk storage implements it (and may keep section copies for the
// length of a walk); tests use a small map.

#include "blocks/block_state.hpp"
#include "calyra-core/position.hpp"

#include <optional>

namespace calyra_physics::collision {

class BlockSource {
public:
    virtual ~BlockSource() = default;
    // The state at pos; none where no loaded chunk holds it, and below the
    // world's minimum y.
    virtual std::optional<blocks::BlockState> block_state(
        const calyra_core::BlockPos& pos) const = 0;
};

}  // namespace calyra_physics::collision
