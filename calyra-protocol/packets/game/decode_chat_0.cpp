/*
 * Instantiates decoding, deletion and comparison for five chat records, among them boss bars,
 * commands and their suggestions.
 */
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(BossEvent)
CALYRA_GAME_RECORD_OPS(ClearTitles)
CALYRA_GAME_RECORD_OPS(CommandSuggestions)
CALYRA_GAME_RECORD_OPS(Commands)
CALYRA_GAME_RECORD_OPS(CustomChatCompletions)

}  // namespace calyra_protocol::packets::game
