#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(LevelParticles)
CALYRA_GAME_RECORD_OPS(MapItemData)
CALYRA_GAME_RECORD_OPS(SoundEntity)
CALYRA_GAME_RECORD_OPS(Sound)

}  // namespace calyra_protocol::packets::game
