/*
 * Writes packets with indices from kBodySplit1 up to kBodyHalf1 and passes higher ones to
 * write_body_4.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_1(const GameServerboundPacket& packet, WriteBuf& buf) {
    if (packet.value.index() >= kBodyHalf1) return write_body_4(packet, buf);
    return write_range<kBodySplit1, kBodyHalf1>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
