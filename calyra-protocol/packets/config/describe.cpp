/*
 * Describes a configuration packet by passing it, with the table of case names, to the shared
 * union describer.
 */
#include "calyra-protocol/serverbound/describe.hpp"
#include "calyra-protocol/packets/config/packets.hpp"

namespace calyra_protocol::packets {

calyra_core::SinkResult config::ConfigClientboundPacket::describe(calyra_core::Formatter& f) const {
    return serverbound::describe_union(f, *this, kCaseNames);
}

}  // namespace calyra_protocol::packets
