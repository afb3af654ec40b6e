/*
 * Instantiates decoding, deletion and comparison for the player inventory, tag query and recipe
 * update records.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(SetPlayerInventory)
CALYRA_GAME_RECORD_OPS(TagQuery)
CALYRA_GAME_RECORD_OPS(UpdateRecipes)

}  // namespace calyra_protocol::packets::game
