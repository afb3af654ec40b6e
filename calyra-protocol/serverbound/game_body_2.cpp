#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game::detail {

WriteResult write_body_2(const GameServerboundPacket& packet, WriteBuf& buf) {
    return write_range<kBodySplit2, kGameServerboundCount>(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game::detail
