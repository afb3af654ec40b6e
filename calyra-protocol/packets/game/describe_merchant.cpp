/*
 * Defines kDescribeMerchantOffers, the constant pointer to the describe_case instance for
 * ClientboundMerchantOffers.
 */
#include "calyra-protocol/packets/game/describers.hpp"
#include "calyra-protocol/packets/game/merchant.hpp"

namespace calyra_protocol::packets::game {

CALYRA_GAME_RECORD_DESCRIBE(MerchantOffers)

}  // namespace calyra_protocol::packets::game
