// The packet writes of a connection and the handshake: the files that
// encode the packet unions, kept apart from the socket side.

#include "calyra-client/connection.hpp"
#include "calyra-client/handshake.hpp"

#include "calyra-protocol/write/encode.hpp"

#include <utility>

namespace calyra_client {

namespace proto = calyra_protocol;

tl::expected<std::vector<std::uint8_t>, proto::PacketEncodingError> encode_login_handshake(
    const ConnectOpts& opts) {
    namespace hs = proto::serverbound::handshake;
    return proto::encode_handshake_serverbound_packet({hs::ServerboundIntention{
        hs::kProtocolVersion, opts.server_host, opts.server_port, hs::HandshakeIntention::Login}});
}

namespace {
template <class Encoded>
tl::expected<void, proto::PacketSendError> send_encoded(RawConnection& conn, Encoded encoded) {
    if (!encoded)
        return tl::unexpected(
            proto::PacketSendError{proto::send_error::Encoding{std::move(encoded.error())}});
    return conn.send(*encoded);
}
}  // namespace

// A write without a network part reports success before anything is
// encoded, as the frame would be dropped anyway.
tl::expected<void, proto::PacketSendError> RawConnection::write_game_packet(
    const proto::serverbound::game::GameServerboundPacket& packet) {
    if (!network_ && !detached_) return send({});
    return send_encoded(*this, proto::encode_game_serverbound_packet(packet));
}
tl::expected<void, proto::PacketSendError> RawConnection::write_config_packet(
    const proto::serverbound::config::ConfigServerboundPacket& packet) {
    if (!network_ && !detached_) return send({});
    return send_encoded(*this, proto::encode_config_serverbound_packet(packet));
}
tl::expected<void, proto::PacketSendError> RawConnection::write_login_packet(
    const proto::serverbound::login::LoginServerboundPacket& packet) {
    if (!network_ && !detached_) return send({});
    return send_encoded(*this, proto::encode_login_serverbound_packet(packet));
}

}  // namespace calyra_client
