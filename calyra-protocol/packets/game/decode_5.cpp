/*
 * Defines kOps5, the constant that make_ops_part builds for part 5.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<5> kOps5 = make_ops_part<5>();

}  // namespace calyra_protocol::packets::game
