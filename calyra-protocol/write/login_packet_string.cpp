/*
 * Describes login packets of both directions and the handshake packet through the shared
 * describe_union with a table of case names, and cuts a serverbound login packet's text to a byte
 * limit.
 */
#include "calyra-protocol/packets/login/packets.hpp"
#include "calyra-protocol/serverbound/describe.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol {

namespace serverbound {

// kCaseNames is looked up from the packet's own class and namespace outwards, so the same word can
// name a different table in each describe.
calyra_core::SinkResult login::LoginServerboundPacket::describe(calyra_core::Formatter& f) const {
    return describe_union(f, *this, kCaseNames);
}
calyra_core::SinkResult handshake::HandshakeServerboundPacket::describe(
    calyra_core::Formatter& f) const {
    return describe_union(f, *this, kCaseNames);
}
calyra_core::SinkResult handshake::describe(calyra_core::Formatter& f,
                                            const HandshakeIntention& v) {
    switch (v) {
        case HandshakeIntention::Status:
            return f.write("Status");
        case HandshakeIntention::Login:
            return f.write("Login");
        case HandshakeIntention::Transfer:
            return f.write("Transfer");
    }
    // A value that matches no case is described as a number.
    return calyra_core::describe_value(f, static_cast<std::uint8_t>(v));
}

}  // namespace serverbound

namespace packets {
calyra_core::SinkResult login::LoginClientboundPacket::describe(calyra_core::Formatter& f) const {
    return serverbound::describe_union(f, *this, kCaseNames);
}
}  // namespace packets

std::string login_packet_string(const serverbound::login::LoginServerboundPacket& packet,
                                std::size_t max_bytes) {
    return calyra_core::bounded_description(packet, max_bytes);
}

}  // namespace calyra_protocol
