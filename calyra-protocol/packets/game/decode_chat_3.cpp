/*
 * Instantiates decoding, deletion and comparison for six records of shown text: titles, system
 * chat, tab list and dialog.
 */
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(SetSubtitleText)
CALYRA_GAME_RECORD_OPS(SetTitleText)
CALYRA_GAME_RECORD_OPS(SetTitlesAnimation)
CALYRA_GAME_RECORD_OPS(SystemChat)
CALYRA_GAME_RECORD_OPS(TabList)
CALYRA_GAME_RECORD_OPS(ShowDialog)

}  // namespace calyra_protocol::packets::game
