/*
 * Instantiates decoding, deletion and comparison for the sound stop, test block status and
 * waypoint records.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(StopSound)
CALYRA_GAME_RECORD_OPS(TestInstanceBlockStatus)
CALYRA_GAME_RECORD_OPS(Waypoint)

}  // namespace calyra_protocol::packets::game
