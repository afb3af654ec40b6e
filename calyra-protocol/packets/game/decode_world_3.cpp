/*
 * Instantiates decoding, deletion and comparison for seven world records: border warning distance,
 * chunk cache, simulation distance, time and ticking.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/world.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(SetBorderWarningDistance)
CALYRA_GAME_RECORD_OPS(SetChunkCacheCenter)
CALYRA_GAME_RECORD_OPS(SetChunkCacheRadius)
CALYRA_GAME_RECORD_OPS(SetSimulationDistance)
CALYRA_GAME_RECORD_OPS(SetTime)
CALYRA_GAME_RECORD_OPS(TickingState)
CALYRA_GAME_RECORD_OPS(TickingStep)

}  // namespace calyra_protocol::packets::game
