/*
 * Describes packets with indices below kBodyHalf0 through the formatter, naming cases from
 * kCaseNames, and hands higher indices to describe_range_3.
 */
#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/describe.hpp"

namespace calyra_protocol::serverbound::game::detail {

calyra_core::SinkResult describe_range_0(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet) {
    if (packet.value.index() >= kBodyHalf0) return describe_range_3(f, packet);
    return describe_union_range<0, kBodyHalf0>(f, packet, kCaseNames);
}

}  // namespace calyra_protocol::serverbound::game::detail
