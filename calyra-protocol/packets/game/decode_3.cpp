/*
 * Defines kOps3, the constant that make_ops_part builds for part 3.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<3> kOps3 = make_ops_part<3>();

}  // namespace calyra_protocol::packets::game
