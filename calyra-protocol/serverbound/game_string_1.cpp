#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/describe.hpp"

namespace calyra_protocol::serverbound::game::detail {

std::string packet_string_1(const GameServerboundPacket& packet, std::size_t max_bytes) {
    return packet_string_range<kBodySplit1, kBodySplit2>(packet, kCaseNames, max_bytes);
}

}  // namespace calyra_protocol::serverbound::game::detail
