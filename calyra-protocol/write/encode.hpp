#pragma once
// Packets to the server as bytes: the VarInt id (the record's position in
// its union), then the body, within the 8388608-byte limit. Framing,
// compression and encryption are the frame writer's.

#include "calyra-protocol/generated/game_serverbound.hpp"
#include "calyra-protocol/serverbound/config.hpp"
#include "calyra-protocol/write/errors.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <vector>

namespace calyra_protocol {

using EncodeResult = tl::expected<std::vector<std::uint8_t>, PacketEncodingError>;

[[nodiscard]] EncodeResult encode_game_serverbound_packet(
    const serverbound::game::GameServerboundPacket& packet);
[[nodiscard]] EncodeResult encode_config_serverbound_packet(
    const serverbound::config::ConfigServerboundPacket& packet);
[[nodiscard]] EncodeResult encode_login_serverbound_packet(
    const serverbound::login::LoginServerboundPacket& packet);
[[nodiscard]] EncodeResult encode_handshake_serverbound_packet(
    const serverbound::handshake::HandshakeServerboundPacket& packet);

// The packet's name and record with its fields, at most max_bytes of it
// (a cut ends with "…"), as a TooBig error carries it.
std::string game_packet_string(const serverbound::game::GameServerboundPacket& packet,
                               std::size_t max_bytes = kMaxPacketStringBytes);
std::string config_packet_string(const serverbound::config::ConfigServerboundPacket& packet,
                                 std::size_t max_bytes = kMaxPacketStringBytes);
std::string login_packet_string(const serverbound::login::LoginServerboundPacket& packet,
                                std::size_t max_bytes = kMaxPacketStringBytes);

}  // namespace calyra_protocol
