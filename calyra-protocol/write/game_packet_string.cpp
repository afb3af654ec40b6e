#include "calyra-protocol/serverbound/describe.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol {

std::string game_packet_string(const serverbound::game::GameServerboundPacket& packet,
                               std::size_t max_bytes) {
    return serverbound::packet_string(packet, serverbound::game::kCaseNames, max_bytes);
}

}  // namespace calyra_protocol
