#include "calyra-protocol/packets/config/packets.hpp"

#include "calyra-protocol/packets/decode.hpp"

namespace calyra_protocol::packets::config {

namespace {
using Packet = ConfigClientboundPacket;
constexpr auto kDecoders =
    decoder_table<Packet, 0, kPacketNames>(std::make_index_sequence<kPacketNames.size()>{});
}  // namespace

tl::expected<ConfigClientboundPacket, PacketReadError> read_config_clientbound_packet(
    std::uint32_t id, Cursor& c) {
    if (id >= kDecoders.size()) [[unlikely]]
        return tl::unexpected(unknown_packet_id("ConfigPacket", id));
    return kDecoders[id](id, c);
}

}  // namespace calyra_protocol::packets::config
