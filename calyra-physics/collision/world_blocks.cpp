/*
 * Finds a block state by position, going to the store only when the column changes.
 */
#include "calyra-physics/collision/world_blocks.hpp"

namespace calyra_physics::collision {

std::optional<blocks::BlockState> ChunkStoreBlocks::block_state(
    const calyra_core::BlockPos& pos) const {
    // The shift rounds down for negatives too: x = -1 is column -1, and the mask below gives 15
    // inside it.
    const calyra_world::ChunkPos at{pos.x >> 4, pos.z >> 4};
    if (!cached_ || at != cached_pos_) {
        // A missing column is remembered as well, so repeated reads there skip the store.
        cached_chunk_ = store_.chunk_at(at);
        cached_pos_ = at;
        cached_ = true;
    }
    if (!cached_chunk_) return std::nullopt;
    if (pos.y < store_.min_y()) return std::nullopt;
    return calyra_world::chunk_get_block_state(
        *cached_chunk_->read(), static_cast<std::uint8_t>(pos.x & 15), pos.y,
        static_cast<std::uint8_t>(pos.z & 15), store_.min_y());
}

}  // namespace calyra_physics::collision
