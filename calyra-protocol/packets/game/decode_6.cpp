/*
 * Defines kOps6, the constant that make_ops_part builds for part 6.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<6> kOps6 = make_ops_part<6>();

}  // namespace calyra_protocol::packets::game
