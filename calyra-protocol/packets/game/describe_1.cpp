/*
 * Instantiates make_describe_part for part 1 and keeps the result in kDescribe1.
 */
#include "calyra-protocol/packets/game/describers.hpp"

namespace calyra_protocol::packets::game {

const DescribePart<1> kDescribe1 = make_describe_part<1>();

}  // namespace calyra_protocol::packets::game
