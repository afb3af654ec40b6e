/*
 * Defines kOps2, the constant that make_ops_part builds for part 2.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<2> kOps2 = make_ops_part<2>();

}  // namespace calyra_protocol::packets::game
