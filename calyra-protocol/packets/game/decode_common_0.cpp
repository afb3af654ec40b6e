/*
 * Instantiates decoding, deletion and comparison for five general records, from the bundle
 * delimiter to the disconnect.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/unit.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(BundleDelimiter)
CALYRA_GAME_RECORD_OPS(ChunkBatchStart)
CALYRA_GAME_RECORD_OPS(CookieRequest)
CALYRA_GAME_RECORD_OPS(CustomPayload)
CALYRA_GAME_RECORD_OPS(Disconnect)

}  // namespace calyra_protocol::packets::game
