/*
 * Turns login and handshake packets into bytes by handing the shared encode steps two lambdas
 * each, one that writes the record and one that makes the bounded description for a TooBig error.
 */
#include "calyra-protocol/write/encode.hpp"
#include "calyra-protocol/write/encode_steps.hpp"

namespace calyra_protocol {

using detail::encode;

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
            // Takes the union's first record directly, where the login writer above has to visit
            // whichever one is held.
            return serverbound::write_record(std::get<0>(p.value), buf);
        },
        [](const auto& p) { return calyra_core::bounded_description(p, kMaxPacketStringBytes); });
}

}  // namespace calyra_protocol
