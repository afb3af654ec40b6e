#pragma once
// The shape walks' view of a world's chunk storage.

#include "calyra-physics/collision/block_source.hpp"
#include "calyra-world/world.hpp"

namespace calyra_physics::collision {

// Reads block states through the store's columns. A walk reads many
// positions of one column in a row, so the last column stays at hand; the
// caller holds the world's read lock for the view's life, so the column
// cannot be swapped meanwhile.
class ChunkStoreBlocks final : public BlockSource {
public:
    explicit ChunkStoreBlocks(const calyra_world::ChunkStore& store) : store_(store) {}

    std::optional<blocks::BlockState> block_state(const calyra_core::BlockPos& pos) const override;

private:
    const calyra_world::ChunkStore& store_;
    mutable bool cached_ = false;
    mutable calyra_world::ChunkPos cached_pos_;
    mutable calyra_world::SharedChunk cached_chunk_;
};

}  // namespace calyra_physics::collision
