/*
 * Writes packets with indices from kBodySplit2 up to kBodyHalf2 and passes higher ones to
 * write_body_5.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_2(const GameServerboundPacket& packet, WriteBuf& buf) {
    if (packet.value.index() >= kBodyHalf2) return write_body_5(packet, buf);
    return write_range<kBodySplit2, kBodyHalf2>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
