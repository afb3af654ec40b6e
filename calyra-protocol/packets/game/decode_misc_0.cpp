/*
 * Instantiates decoding, deletion and comparison for the debug values of blocks, chunks and
 * entities.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(DebugBlockValue)
CALYRA_GAME_RECORD_OPS(DebugChunkValue)
CALYRA_GAME_RECORD_OPS(DebugEntityValue)

}  // namespace calyra_protocol::packets::game
