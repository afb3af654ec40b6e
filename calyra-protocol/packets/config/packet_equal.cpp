/*
 * Compares two packets through their variants, which differ at once when they hold different
 * alternatives.
 */
#include "calyra-protocol/packets/config/packets.hpp"

namespace calyra_protocol::packets::config {

bool ConfigClientboundPacket::operator==(const ConfigClientboundPacket& o) const {
    return value == o.value;
}

}  // namespace calyra_protocol::packets::config
