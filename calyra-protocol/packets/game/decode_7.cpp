/*
 * Defines kOps7, the constant that make_ops_part builds for part 7.
 */
#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

const OpsPart<7> kOps7 = make_ops_part<7>();

}  // namespace calyra_protocol::packets::game
