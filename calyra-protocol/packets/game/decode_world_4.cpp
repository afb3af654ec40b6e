/*
 * Instantiates decoding, deletion and comparison for border setup, lit chunks and level events.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/world.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(InitializeBorder)
CALYRA_GAME_RECORD_OPS(LevelChunkWithLight)
CALYRA_GAME_RECORD_OPS(LevelEvent)

}  // namespace calyra_protocol::packets::game
