#include "calyra-protocol/write/encode.hpp"
#include "calyra-protocol/serverbound/game.hpp"

#include "calyra-buf/varint.hpp"

namespace calyra_protocol {

namespace {

using calyra_buf::WriteBuf;

// Steps common to every state: the id, the body, the limit, and bytes
// with no spare capacity.
template <class Packet, class Body, class Describe>
EncodeResult encode(const Packet& packet, Body&& write_body, Describe&& describe) {
    WriteBuf buf;
    calyra_buf::write_varint_u32(packet.id(), buf);
    if (auto r = write_body(packet, buf); !r)
        return tl::unexpected(PacketEncodingError{encoding_error::Io{r.error()}});
    if (buf.size() > kMaxEncodedPacket)
        return tl::unexpected(PacketEncodingError{
            encoding_error::TooBig{buf.size(), kMaxEncodedPacket, describe(packet)}});
    buf.shrink_to_fit();
    return buf;
}

}  // namespace

EncodeResult encode_game_serverbound_packet(
    const serverbound::game::GameServerboundPacket& packet) {
    return encode(packet, serverbound::game::write_game_serverbound_body,
                  [](const auto& p) { return game_packet_string(p); });
}

EncodeResult encode_config_serverbound_packet(
    const serverbound::config::ConfigServerboundPacket& packet) {
    return encode(packet, serverbound::config::write_config_serverbound_body,
                  [](const auto& p) { return config_packet_string(p); });
}

EncodeResult encode_login_serverbound_packet(
    const serverbound::login::LoginServerboundPacket& packet) {
    return encode(
        packet,
        [](const auto& p, WriteBuf& buf) {
            return std::visit(
                [&](const auto& record) { return serverbound::write_record(record, buf); },
                p.value);
        },
        [](const auto& p) { return login_packet_string(p); });
}

EncodeResult encode_handshake_serverbound_packet(
    const serverbound::handshake::HandshakeServerboundPacket& packet) {
    return encode(
        packet,
        [](const auto& p, WriteBuf& buf) {
            return serverbound::write_record(std::get<0>(p.value), buf);
        },
        [](const auto& p) { return calyra_core::bounded_description(p, kMaxPacketStringBytes); });
}

}  // namespace calyra_protocol
