/*
 * Instantiates decoding, deletion and comparison for the merchant offers record alone.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/merchant.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_OPS(MerchantOffers)

}  // namespace calyra_protocol::packets::game
