/*
 * Writes packets with indices from 0 up to kBodyHalf0 itself and passes the rest of its span to
 * write_body_3.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_0(const GameServerboundPacket& packet, WriteBuf& buf) {
    if (packet.value.index() >= kBodyHalf0) return write_body_3(packet, buf);
    return write_range<0, kBodyHalf0>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
