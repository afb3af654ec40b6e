#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/describe.hpp"

namespace calyra_protocol::serverbound::game::detail {

std::string packet_string_2(const GameServerboundPacket& packet, std::size_t max_bytes) {
    return packet_string_range<kBodySplit2, kGameServerboundCount>(packet, kCaseNames, max_bytes);
}

}  // namespace calyra_protocol::serverbound::game::detail
