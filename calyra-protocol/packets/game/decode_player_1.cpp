/*
 * Instantiates decoding, deletion and comparison for six player records: abilities, the three
 * combat ones, position and respawn.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/player.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(PlayerAbilities)
CALYRA_GAME_RECORD_OPS(PlayerCombatEnd)
CALYRA_GAME_RECORD_OPS(PlayerCombatEnter)
CALYRA_GAME_RECORD_OPS(PlayerCombatKill)
CALYRA_GAME_RECORD_OPS(PlayerPosition)
CALYRA_GAME_RECORD_OPS(Respawn)

}  // namespace calyra_protocol::packets::game
