/*
 * Instantiates decoding, deletion and comparison for the login and pong records.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/player.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(Login)
CALYRA_GAME_RECORD_OPS(PongResponse)

}  // namespace calyra_protocol::packets::game
