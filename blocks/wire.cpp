/*
 * Turns a decoded VarInt into a block state, or into an error when from_id gives no state for it.
 */
#include "blocks/wire.hpp"

#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

namespace blocks {

calyra_buf::BufResult<BlockState> read_block_state(calyra_buf::Cursor& cursor) {
    const std::uint32_t id = TRY(calyra_buf::read_varint_u32(cursor));
    if (auto state = BlockState::from_id(id)) return *state;
    // The cast to signed reports an id of 0xFFFFFFFF as -1.
    return tl::unexpected(calyra_buf::BufReadError{
        calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(id)}});
}

}  // namespace blocks
