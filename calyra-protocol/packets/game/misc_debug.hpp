#pragma once
// Reading debug subscription values, shared by the two files that read them:
// one reader of every kind costs too much to compile.

#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

// Kinds 2, 5, 7, 8, 12 and 15, read where the variant holds them.
calyra_buf::BufStatus read_debug_record(std::uint8_t kind, Cursor& c, DebugSubscriptionValue& out);

}  // namespace calyra_protocol::packets::game
