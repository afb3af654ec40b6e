/*
 * Instantiates decoding, deletion and comparison for five general records, among them keep-alive,
 * ping and resource packs.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/unit.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(KeepAlive)
CALYRA_GAME_RECORD_OPS(LowDiskSpaceWarning)
CALYRA_GAME_RECORD_OPS(Ping)
CALYRA_GAME_RECORD_OPS(ResourcePackPop)
CALYRA_GAME_RECORD_OPS(ResourcePackPush)

}  // namespace calyra_protocol::packets::game
