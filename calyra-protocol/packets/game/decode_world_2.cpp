/*
 * Instantiates decoding, deletion and comparison for light and section block updates and for four
 * world border records.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/world.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(LightUpdate)
CALYRA_GAME_RECORD_OPS(SectionBlocksUpdate)
CALYRA_GAME_RECORD_OPS(SetBorderCenter)
CALYRA_GAME_RECORD_OPS(SetBorderLerpSize)
CALYRA_GAME_RECORD_OPS(SetBorderSize)
CALYRA_GAME_RECORD_OPS(SetBorderWarningDelay)

}  // namespace calyra_protocol::packets::game
