/*
 * Instantiates decoding, deletion and comparison for seven entity records, from removal to motion,
 * with the camera record among them.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(RemoveEntities)
CALYRA_GAME_RECORD_OPS(RemoveMobEffect)
CALYRA_GAME_RECORD_OPS(RotateHead)
CALYRA_GAME_RECORD_OPS(SetCamera)
CALYRA_GAME_RECORD_OPS(SetEntityData)
CALYRA_GAME_RECORD_OPS(SetEntityLink)
CALYRA_GAME_RECORD_OPS(SetEntityMotion)

}  // namespace calyra_protocol::packets::game
