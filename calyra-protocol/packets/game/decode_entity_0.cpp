/*
 * Instantiates decoding, deletion and comparison for six entity records: spawning, animation,
 * damage, events and position sync.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(AddEntity)
CALYRA_GAME_RECORD_OPS(Animate)
CALYRA_GAME_RECORD_OPS(DamageEvent)
CALYRA_GAME_RECORD_OPS(EntityEvent)
CALYRA_GAME_RECORD_OPS(EntityPositionSync)
CALYRA_GAME_RECORD_OPS(HurtAnimation)

}  // namespace calyra_protocol::packets::game
