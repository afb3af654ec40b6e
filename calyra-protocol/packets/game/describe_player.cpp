/*
 * Instantiates describe_case for the records of player.hpp and binds each instance to a kDescribe
 * constant, one macro line to a record.
 */
#include "calyra-protocol/packets/game/describers.hpp"
#include "calyra-protocol/packets/game/player.hpp"

namespace calyra_protocol::packets::game {

// The pointers are constinit, so they are set before any dynamic initializer runs and need no
// order between files.
CALYRA_GAME_RECORD_DESCRIBE(ChangeDifficulty)
CALYRA_GAME_RECORD_DESCRIBE(Cooldown)
CALYRA_GAME_RECORD_DESCRIBE(GameRuleValues)
CALYRA_GAME_RECORD_DESCRIBE(Login)
CALYRA_GAME_RECORD_DESCRIBE(PongResponse)
CALYRA_GAME_RECORD_DESCRIBE(PlayerAbilities)
CALYRA_GAME_RECORD_DESCRIBE(PlayerCombatEnd)
CALYRA_GAME_RECORD_DESCRIBE(PlayerCombatEnter)
CALYRA_GAME_RECORD_DESCRIBE(PlayerCombatKill)
CALYRA_GAME_RECORD_DESCRIBE(PlayerPosition)
CALYRA_GAME_RECORD_DESCRIBE(Respawn)
CALYRA_GAME_RECORD_DESCRIBE(ServerData)
CALYRA_GAME_RECORD_DESCRIBE(SetDefaultSpawnPosition)
CALYRA_GAME_RECORD_DESCRIBE(SetExperience)
CALYRA_GAME_RECORD_DESCRIBE(SetHealth)
CALYRA_GAME_RECORD_DESCRIBE(SetHeldSlot)
CALYRA_GAME_RECORD_DESCRIBE(StartConfiguration)

}  // namespace calyra_protocol::packets::game
