/*
 * Writes the last span of indices, from kBodyHalf2 up to but excluding kGameServerboundCount.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_5(const GameServerboundPacket& packet, WriteBuf& buf) {
    return write_range<kBodyHalf2, kGameServerboundCount>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
