#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_1(const GameServerboundPacket& packet, WriteBuf& buf) {
    return write_range<kBodySplit1, kBodySplit2>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
