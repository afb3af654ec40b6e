/*
 * Instantiates decoding, deletion and comparison for seven movement and rotation records, covering
 * entities, minecarts, vehicles and the player's view.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(MoveEntityPos)
CALYRA_GAME_RECORD_OPS(MoveEntityPosRot)
CALYRA_GAME_RECORD_OPS(MoveMinecartAlongTrack)
CALYRA_GAME_RECORD_OPS(MoveEntityRot)
CALYRA_GAME_RECORD_OPS(MoveVehicle)
CALYRA_GAME_RECORD_OPS(PlayerLookAt)
CALYRA_GAME_RECORD_OPS(PlayerRotation)

}  // namespace calyra_protocol::packets::game
