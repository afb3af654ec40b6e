/*
 * Instantiates decoding, deletion and comparison for six records: the statistics award, the
 * container updates and the mount screen.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(AwardStats)
CALYRA_GAME_RECORD_OPS(ContainerClose)
CALYRA_GAME_RECORD_OPS(ContainerSetContent)
CALYRA_GAME_RECORD_OPS(ContainerSetData)
CALYRA_GAME_RECORD_OPS(ContainerSetSlot)
CALYRA_GAME_RECORD_OPS(MountScreenOpen)

}  // namespace calyra_protocol::packets::game
