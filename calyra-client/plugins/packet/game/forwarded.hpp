#pragma once
// Packets that only become triggered events (and, for keep-alives, an
// answer to the server); the observers elsewhere do the work.

#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "platform/ecs/ecs.hpp"

// The keep-alive and ping handlers are the session core's
// (calyra-client/plugins/packet); declared here with the rest.
namespace calyra_client::plugins::packet::game {

namespace pc = calyra_protocol::packets::common;

HandlerResult handle_keep_alive(platform::ecs::World& world, platform::ecs::Entity client,
                                const pc::ClientboundKeepAlive& p);
HandlerResult handle_ping(platform::ecs::World& world, platform::ecs::Entity client,
                          const pc::ClientboundPing& p);
HandlerResult handle_open_screen(platform::ecs::World& world, platform::ecs::Entity client,
                                 const calyra_protocol::packets::game::ClientboundOpenScreen& p);
HandlerResult handle_container_close(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundContainerClose& p);
HandlerResult handle_explode(platform::ecs::World& world, platform::ecs::Entity client,
                             const calyra_protocol::packets::game::ClientboundExplode& p);

}  // namespace calyra_client::plugins::packet::game
