#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

tl::expected<GameClientboundPacket, PacketReadError> read_game_clientbound_packet(std::uint32_t id,
                                                                                  Cursor& c) {
    if (id >= kGamePacketCount) [[unlikely]]
        return tl::unexpected(unknown_packet_id("GamePacket", id));
    const std::size_t at = id % kDecoderPartSize;
    switch (id / kDecoderPartSize) {
        case 0:
            return kDecoders0[at](id, c);
        case 1:
            return kDecoders1[at](id, c);
        case 2:
            return kDecoders2[at](id, c);
        default:
            return kDecoders3[at](id, c);
    }
}

}  // namespace calyra_protocol::packets::game
