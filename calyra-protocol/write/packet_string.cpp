#include "calyra-protocol/serverbound/describe.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol {

std::string config_packet_string(const serverbound::config::ConfigServerboundPacket& packet,
                                 std::size_t max_bytes) {
    return serverbound::packet_string(packet, serverbound::config::kCaseNames, max_bytes);
}

std::string login_packet_string(const serverbound::login::LoginServerboundPacket& packet,
                                std::size_t max_bytes) {
    return serverbound::packet_string(packet, serverbound::login::kCaseNames, max_bytes);
}

}  // namespace calyra_protocol
