/*
 * Writes the upper part of write_body_0's span, from kBodyHalf0 up to but excluding kBodySplit1.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_3(const GameServerboundPacket& packet, WriteBuf& buf) {
    return write_range<kBodyHalf0, kBodySplit1>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
