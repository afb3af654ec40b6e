/*
 * Instantiates decoding, deletion and comparison for recipe book settings, advancement tabs and
 * the cursor item.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(RecipeBookSettings)
CALYRA_GAME_RECORD_OPS(SelectAdvancementsTab)
CALYRA_GAME_RECORD_OPS(SetCursorItem)

}  // namespace calyra_protocol::packets::game
