/*
 * Instantiates decoding, deletion and comparison for the chat message records and message
 * deletion.
 */
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(DeleteChat)
CALYRA_GAME_RECORD_OPS(DisguisedChat)
CALYRA_GAME_RECORD_OPS(PlayerChat)

}  // namespace calyra_protocol::packets::game
