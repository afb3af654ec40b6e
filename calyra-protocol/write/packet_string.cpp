/*
 * Describes a serverbound configuration packet through the shared describe_union with its table of
 * case names, and cuts the packet's text to the caller's byte limit.
 */
#include "calyra-protocol/serverbound/describe.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol {

namespace serverbound {

calyra_core::SinkResult config::ConfigServerboundPacket::describe(calyra_core::Formatter& f) const {
    return describe_union(f, *this, kCaseNames);
}
}  // namespace serverbound

std::string config_packet_string(const serverbound::config::ConfigServerboundPacket& packet,
                                 std::size_t max_bytes) {
    return calyra_core::bounded_description(packet, max_bytes);
}

}  // namespace calyra_protocol
