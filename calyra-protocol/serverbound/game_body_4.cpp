/*
 * Writes the upper part of write_body_1's span, from kBodyHalf1 up to but excluding kBodySplit2.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_4(const GameServerboundPacket& packet, WriteBuf& buf) {
    return write_range<kBodyHalf1, kBodySplit2>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
