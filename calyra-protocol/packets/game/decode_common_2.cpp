/*
 * Instantiates decoding, deletion and comparison for six general records, such as cookie storage,
 * transfer, tags and server links.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/unit.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(StoreCookie)
CALYRA_GAME_RECORD_OPS(Transfer)
CALYRA_GAME_RECORD_OPS(UpdateTags)
CALYRA_GAME_RECORD_OPS(CustomReportDetails)
CALYRA_GAME_RECORD_OPS(ServerLinks)
CALYRA_GAME_RECORD_OPS(ClearDialog)

}  // namespace calyra_protocol::packets::game
