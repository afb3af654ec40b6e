/*
 * Instantiates decoding, deletion and comparison for two debug records and the game test
 * highlight.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(DebugEvent)
CALYRA_GAME_RECORD_OPS(DebugSample)
CALYRA_GAME_RECORD_OPS(GameTestHighlightPos)

}  // namespace calyra_protocol::packets::game
