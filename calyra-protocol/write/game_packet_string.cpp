#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol {

namespace serverbound::game::detail {
std::string packet_string_0(const GameServerboundPacket& packet, std::size_t max_bytes);
std::string packet_string_1(const GameServerboundPacket& packet, std::size_t max_bytes);
std::string packet_string_2(const GameServerboundPacket& packet, std::size_t max_bytes);
}  // namespace serverbound::game::detail

std::string game_packet_string(const serverbound::game::GameServerboundPacket& packet,
                               std::size_t max_bytes) {
    using namespace serverbound::game::detail;
    const std::size_t id = packet.value.index();
    if (id < kBodySplit1) return packet_string_0(packet, max_bytes);
    if (id < kBodySplit2) return packet_string_1(packet, max_bytes);
    return packet_string_2(packet, max_bytes);
}

}  // namespace calyra_protocol
