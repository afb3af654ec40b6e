/*
 * Routes a game packet to one of three writers by the index of the alternative it holds.
 */
#include "calyra-protocol/serverbound/body.hpp"

namespace calyra_protocol::serverbound::game {

WriteResult write_game_serverbound_body(const GameServerboundPacket& packet, WriteBuf& buf) {
    const std::size_t id = packet.value.index();
    // The tests run upwards, so the second needs no lower bound.
    if (id < detail::kBodySplit1) return detail::write_body_0(packet, buf);
    if (id < detail::kBodySplit2) return detail::write_body_1(packet, buf);
    return detail::write_body_2(packet, buf);
}

}  // namespace calyra_protocol::serverbound::game
