#pragma once
// The wire form of a block state: its id as a VarInt.

#include "blocks/block_state.hpp"
#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"

namespace blocks {

// Reads a state id. End of data inside the VarInt gives Io (end of data) with
// the cursor at the end; an id of BLOCK_STATE_COUNT or more gives
// UnexpectedEnumVariant carrying the whole value read as signed.
calyra_buf::BufResult<BlockState> read_block_state(calyra_buf::Cursor& cursor);

}  // namespace blocks
