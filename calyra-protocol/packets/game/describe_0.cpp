/*
 * Instantiates make_describe_part for part 0 and keeps the result in kDescribe0.
 */
#include "calyra-protocol/packets/game/describers.hpp"

namespace calyra_protocol::packets::game {

const DescribePart<0> kDescribe0 = make_describe_part<0>();

}  // namespace calyra_protocol::packets::game
