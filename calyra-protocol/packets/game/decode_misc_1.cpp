/*
 * Instantiates decoding, deletion and comparison for the particle and map item records.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(LevelParticles)
CALYRA_GAME_RECORD_OPS(MapItemData)

}  // namespace calyra_protocol::packets::game
