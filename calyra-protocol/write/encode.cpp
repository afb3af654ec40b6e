/*
 * Turns game, configuration, login and handshake packets into an id and a body. The public encode
 * functions differ only in the two function pointers they hand to the shared encode template: one
 * writes the body, the other describes the packet. The description is made only when the bytes
 * exceed the limit, so a normal packet does not pay for it. The string functions go through one
 * helper that bounds the length.
 */
#include "calyra-protocol/write/encode.hpp"

#include "calyra-buf/varint.hpp"
#include "calyra-protocol/serverbound/game.hpp"

namespace calyra_protocol {

namespace {

using calyra_buf::WriteBuf;

// The id, the body, the limit, and bytes with no spare capacity.
template <class Packet>
EncodeResult encode(const Packet& packet,
                    calyra_buf::WriteResult (*write_body)(const Packet&, WriteBuf&),
                    std::string (*describe)(const Packet&, std::size_t)) {
    WriteBuf buf;
    calyra_buf::write_varint_u32(packet.id(), buf);
    // A refused field ends the encoding here, and the half-written buffer is dropped with the
    // function.
    if (auto r = write_body(packet, buf); !r)
        return tl::unexpected(PacketEncodingError{encoding_error::Io{r.error()}});
    // The size counts the id too, and the limit itself is allowed: 8388608 bytes pass, 8388609
    // fail.
    if (buf.size() > kMaxEncodedPacket)
        return tl::unexpected(PacketEncodingError{encoding_error::TooBig{
            buf.size(), kMaxEncodedPacket, describe(packet, kMaxPacketStringBytes)}});
    buf.shrink_to_fit();
    return buf;
}

template <class Packet>
std::string packet_string(const Packet& packet, std::size_t max_bytes) {
    return calyra_core::bounded_description(packet, max_bytes);
}

}  // namespace

EncodeResult encode_game_serverbound_packet(
    const serverbound::game::GameServerboundPacket& packet) {
    // A default argument is not part of a function's type, so game_packet_string fits the
    // two-parameter pointer and gets its maximum from encode.
    return encode(packet, &serverbound::game::write_game_serverbound_body, &game_packet_string);
}

EncodeResult encode_config_serverbound_packet(
    const serverbound::config::ConfigServerboundPacket& packet) {
    return encode(packet, &serverbound::config::write_config_serverbound_body,
                  &config_packet_string);
}

EncodeResult encode_login_serverbound_packet(
    const serverbound::login::LoginServerboundPacket& packet) {
    return encode(packet, &serverbound::login::write_login_serverbound_body, &login_packet_string);
}

EncodeResult encode_handshake_serverbound_packet(
    const serverbound::handshake::HandshakeServerboundPacket& packet) {
    return encode(packet, &serverbound::handshake::write_handshake_serverbound_body,
                  &packet_string<serverbound::handshake::HandshakeServerboundPacket>);
}

std::string game_packet_string(const serverbound::game::GameServerboundPacket& packet,
                               std::size_t max_bytes) {
    return packet_string(packet, max_bytes);
}
std::string config_packet_string(const serverbound::config::ConfigServerboundPacket& packet,
                                 std::size_t max_bytes) {
    return packet_string(packet, max_bytes);
}
std::string login_packet_string(const serverbound::login::LoginServerboundPacket& packet,
                                std::size_t max_bytes) {
    return packet_string(packet, max_bytes);
}

namespace serverbound::handshake {

// A value cast from a number may match no case; it is then described as that number in a uint8_t.
calyra_core::SinkResult describe(calyra_core::Formatter& f, const HandshakeIntention& v) {
    switch (v) {
        case HandshakeIntention::Status:
            return f.write("Status");
        case HandshakeIntention::Login:
            return f.write("Login");
        case HandshakeIntention::Transfer:
            return f.write("Transfer");
    }
    return calyra_core::describe_value(f, static_cast<std::uint8_t>(v));
}

}  // namespace serverbound::handshake

}  // namespace calyra_protocol
