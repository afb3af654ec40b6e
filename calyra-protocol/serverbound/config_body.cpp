/*
 * Writes a configuration packet's body by passing whichever record the union holds to the matching
 * write_record.
 */
#include "calyra-protocol/serverbound/config.hpp"

namespace calyra_protocol::serverbound::config {

WriteResult write_config_serverbound_body(const ConfigServerboundPacket& packet, WriteBuf& buf) {
    return std::visit([&](const auto& record) { return write_record(record, buf); }, packet.value);
}

}  // namespace calyra_protocol::serverbound::config
