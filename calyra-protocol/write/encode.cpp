#include "calyra-protocol/write/encode.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/write/encode_steps.hpp"

namespace calyra_protocol {

using detail::encode;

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

}  // namespace calyra_protocol
