/*
 * Instantiates describe_case for the records of misc.hpp and binds each instance to a kDescribe
 * constant.
 */
#include "calyra-protocol/packets/game/describers.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

// The name must be one in the packet list: its extern declaration gives this const external
// linkage.
CALYRA_GAME_RECORD_DESCRIBE(DebugBlockValue)
CALYRA_GAME_RECORD_DESCRIBE(DebugChunkValue)
CALYRA_GAME_RECORD_DESCRIBE(DebugEntityValue)
CALYRA_GAME_RECORD_DESCRIBE(DebugEvent)
CALYRA_GAME_RECORD_DESCRIBE(DebugSample)
CALYRA_GAME_RECORD_DESCRIBE(GameTestHighlightPos)
CALYRA_GAME_RECORD_DESCRIBE(LevelParticles)
CALYRA_GAME_RECORD_DESCRIBE(MapItemData)
CALYRA_GAME_RECORD_DESCRIBE(SoundEntity)
CALYRA_GAME_RECORD_DESCRIBE(Sound)
CALYRA_GAME_RECORD_DESCRIBE(StopSound)
CALYRA_GAME_RECORD_DESCRIBE(TestInstanceBlockStatus)
CALYRA_GAME_RECORD_DESCRIBE(Waypoint)

}  // namespace calyra_protocol::packets::game
