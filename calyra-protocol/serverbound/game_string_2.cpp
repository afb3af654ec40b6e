/*
 * Describes packets with indices from kBodySplit2 up to kBodyHalf2, split at the same bounds as
 * the body writers, and hands higher ones to describe_range_5.
 */
#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/describe.hpp"

namespace calyra_protocol::serverbound::game::detail {

calyra_core::SinkResult describe_range_2(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet) {
    if (packet.value.index() >= kBodyHalf2) return describe_range_5(f, packet);
    return describe_union_range<kBodySplit2, kBodyHalf2>(f, packet, kCaseNames);
}

}  // namespace calyra_protocol::serverbound::game::detail
