#pragma once
// Reading every client's connection and dispatching what arrived.

#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/base.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <span>

namespace calyra_client::plugins::connection {

using calyra_client::ConnectionState;
using calyra_client::RawConnection;

// Reads every connection without waiting and runs each packet's handler at
// once, in arrival order.
void read_packets(World& world);

// Marks a connection dead once its writer task has ended.
void poll_all_writer_tasks(platform::ecs::Query<platform::ecs::Mut<RawConnection>> connections);

// Decodes one packet (its id, then its fields) in `state` and dispatches it.
tl::expected<void, calyra_protocol::PacketReadError> dispatch_raw_packet(
    World& world, Entity client, std::span<const std::uint8_t> bytes, ConnectionState state);

class ConnectionPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::connection
