/*
 * Instantiates decoding, deletion and comparison for the player list records and score resets.
 */
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(PlayerInfoRemove)
CALYRA_GAME_RECORD_OPS(PlayerInfoUpdate)
CALYRA_GAME_RECORD_OPS(ResetScore)

}  // namespace calyra_protocol::packets::game
