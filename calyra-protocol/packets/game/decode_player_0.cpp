/*
 * Instantiates decoding, deletion and comparison for the difficulty, cooldown and game rule
 * records.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/player.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(ChangeDifficulty)
CALYRA_GAME_RECORD_OPS(Cooldown)
CALYRA_GAME_RECORD_OPS(GameRuleValues)

}  // namespace calyra_protocol::packets::game
