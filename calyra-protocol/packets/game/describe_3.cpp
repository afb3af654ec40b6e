/*
 * Instantiates make_describe_part for part 3 and keeps the result in kDescribe3.
 */
#include "calyra-protocol/packets/game/describers.hpp"

namespace calyra_protocol::packets::game {

const DescribePart<3> kDescribe3 = make_describe_part<3>();

}  // namespace calyra_protocol::packets::game
