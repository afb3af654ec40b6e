/*
 * Instantiates decoding, deletion and comparison for five block records and the one that finishes
 * a chunk batch.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/world.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(BlockChangedAck)
CALYRA_GAME_RECORD_OPS(BlockDestruction)
CALYRA_GAME_RECORD_OPS(BlockEntityData)
CALYRA_GAME_RECORD_OPS(BlockEvent)
CALYRA_GAME_RECORD_OPS(BlockUpdate)
CALYRA_GAME_RECORD_OPS(ChunkBatchFinished)

}  // namespace calyra_protocol::packets::game
