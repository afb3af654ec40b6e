/*
 * Instantiates decoding, deletion and comparison for six records, among them server data, spawn
 * position, experience and health.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/player.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(ServerData)
CALYRA_GAME_RECORD_OPS(SetDefaultSpawnPosition)
CALYRA_GAME_RECORD_OPS(SetExperience)
CALYRA_GAME_RECORD_OPS(SetHealth)
CALYRA_GAME_RECORD_OPS(SetHeldSlot)
CALYRA_GAME_RECORD_OPS(StartConfiguration)

}  // namespace calyra_protocol::packets::game
