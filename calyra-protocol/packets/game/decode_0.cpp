/*
 * Defines kOps0, the constant that make_ops_part builds for part 0.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<0> kOps0 = make_ops_part<0>();

}  // namespace calyra_protocol::packets::game
