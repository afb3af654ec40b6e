#pragma once
// Cookie packets as triggered events: one handler serves every state that
// has the packet.

#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet {

HandlerResult handle_store_cookie(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundStoreCookie& p);
HandlerResult handle_cookie_request(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundCookieRequest& p);

}  // namespace calyra_client::plugins::packet
