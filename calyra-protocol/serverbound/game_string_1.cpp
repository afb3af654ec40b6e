/*
 * Describes packets with indices from kBodySplit1 up to kBodyHalf1, split at the same bounds as
 * the body writers, and hands higher ones to describe_range_4.
 */
#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/describe.hpp"

namespace calyra_protocol::serverbound::game::detail {

calyra_core::SinkResult describe_range_1(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet) {
    if (packet.value.index() >= kBodyHalf1) return describe_range_4(f, packet);
    return describe_union_range<kBodySplit1, kBodyHalf1>(f, packet, kCaseNames);
}

}  // namespace calyra_protocol::serverbound::game::detail
