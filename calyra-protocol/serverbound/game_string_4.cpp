/*
 * Describes the upper part of describe_range_1's span, from kBodyHalf1 up to but excluding
 * kBodySplit2, with the same kCaseNames table.
 */
#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/describe.hpp"

namespace calyra_protocol::serverbound::game::detail {

calyra_core::SinkResult describe_range_4(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet) {
    return describe_union_range<kBodyHalf1, kBodySplit2>(f, packet, kCaseNames);
}

}  // namespace calyra_protocol::serverbound::game::detail
