/*
 * Defines kOps1, the constant that make_ops_part builds for part 1.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<1> kOps1 = make_ops_part<1>();

}  // namespace calyra_protocol::packets::game
