/*
 * Instantiates decoding, deletion and comparison for the action bar text and for four scoreboard
 * and team records.
 */
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(SetActionBarText)
CALYRA_GAME_RECORD_OPS(SetDisplayObjective)
CALYRA_GAME_RECORD_OPS(SetObjective)
CALYRA_GAME_RECORD_OPS(SetPlayerTeam)
CALYRA_GAME_RECORD_OPS(SetScore)

}  // namespace calyra_protocol::packets::game
