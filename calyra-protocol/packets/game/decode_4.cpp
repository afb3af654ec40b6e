/*
 * Defines kOps4, the constant that make_ops_part builds for part 4.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<4> kOps4 = make_ops_part<4>();

}  // namespace calyra_protocol::packets::game
