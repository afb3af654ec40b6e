#include "calyra-protocol/packets/config/packets.hpp"

namespace calyra_protocol::packets::config {

ConfigClientboundPacket::ConfigClientboundPacket(const ConfigClientboundPacket& o) = default;
// A copy, then a move (see packet_ops.cpp).
ConfigClientboundPacket& ConfigClientboundPacket::operator=(const ConfigClientboundPacket& o) {
    if (this != &o) *this = ConfigClientboundPacket(o);
    return *this;
}

}  // namespace calyra_protocol::packets::config
