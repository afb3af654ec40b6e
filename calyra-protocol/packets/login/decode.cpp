/*
 * Picks a login packet's decoder by using its id as the index into a table built at compile time
 * from kPacketNames; an id past the end becomes an unknown-packet error before the table is
 * touched.
 */
#include "calyra-protocol/packets/decode.hpp"
#include "calyra-protocol/packets/login/packets.hpp"

namespace calyra_protocol::packets::login {

namespace {
using Packet = LoginClientboundPacket;
constexpr auto kDecoders =
    decoder_table<Packet, 0, kPacketNames>(std::make_index_sequence<kPacketNames.size()>{});
}  // namespace

tl::expected<LoginClientboundPacket, PacketReadError> read_login_clientbound_packet(
    std::uint32_t id, Cursor& c) {
    if (id >= kDecoders.size()) [[unlikely]]
        return tl::unexpected(unknown_packet_id("LoginPacket", id));
    return kDecoders[id](id, c);
}

}  // namespace calyra_protocol::packets::login
