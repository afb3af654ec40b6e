/*
 * Instantiates make_describe_part for part 2 and keeps the result in kDescribe2.
 */
#include "calyra-protocol/packets/game/describers.hpp"

namespace calyra_protocol::packets::game {

const DescribePart<2> kDescribe2 = make_describe_part<2>();

}  // namespace calyra_protocol::packets::game
