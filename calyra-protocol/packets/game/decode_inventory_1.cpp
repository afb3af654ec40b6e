/*
 * Instantiates decoding, deletion and comparison for five records that open screens or deal with
 * recipes.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(OpenBook)
CALYRA_GAME_RECORD_OPS(OpenScreen)
CALYRA_GAME_RECORD_OPS(OpenSignEditor)
CALYRA_GAME_RECORD_OPS(PlaceGhostRecipe)
CALYRA_GAME_RECORD_OPS(RecipeBookRemove)

}  // namespace calyra_protocol::packets::game
