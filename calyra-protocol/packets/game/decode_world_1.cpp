/*
 * Instantiates decoding, deletion and comparison for chunk biomes, chunk unloading, explosions and
 * game events.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/world.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(ChunksBiomes)
CALYRA_GAME_RECORD_OPS(Explode)
CALYRA_GAME_RECORD_OPS(ForgetLevelChunk)
CALYRA_GAME_RECORD_OPS(GameEvent)

}  // namespace calyra_protocol::packets::game
