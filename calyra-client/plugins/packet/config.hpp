/*
 * Declares three handlers of one shape: each takes the store, the client's entity and the decoded
 * packet by const reference. A returned error is a HandlerFault, which ends the client's network
 * session, so it is no way to refuse a packet.
 */
#pragma once
// The configuration-state handlers that answer the server at once.

#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet::config {

namespace pc = calyra_protocol::packets::common;

HandlerResult handle_keep_alive(platform::ecs::World& world, platform::ecs::Entity client,
                                const pc::ClientboundKeepAlive& p);
HandlerResult handle_ping(platform::ecs::World& world, platform::ecs::Entity client,
                          const pc::ClientboundPing& p);
HandlerResult handle_select_known_packs(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::config::ClientboundSelectKnownPacks& p);

}  // namespace calyra_client::plugins::packet::config
