/*
 * Instantiates decoding, deletion and comparison for seven entity records, such as equipment,
 * passengers, teleports, attributes and effect updates.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(SetEquipment)
CALYRA_GAME_RECORD_OPS(SetPassengers)
CALYRA_GAME_RECORD_OPS(TakeItemEntity)
CALYRA_GAME_RECORD_OPS(TeleportEntity)
CALYRA_GAME_RECORD_OPS(UpdateAttributes)
CALYRA_GAME_RECORD_OPS(UpdateMobEffect)
CALYRA_GAME_RECORD_OPS(ProjectilePower)

}  // namespace calyra_protocol::packets::game
