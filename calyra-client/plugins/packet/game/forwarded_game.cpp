/*
 * Turns three clientbound packets into events triggered on the client's entity. The handlers run
 * in the packet-handler frame and ask it only for Commands, so a trigger is queued and observers
 * run when the commands are applied, not inside the lambda. No component is looked up, so none of
 * them reports a missing one.
 */
#include "calyra-client/plugins/packet/game/forwarded.hpp"

#include "calyra-client/plugins/inventory/container_events.hpp"
#include "calyra-client/plugins/movement/knockback.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "platform/ecs/ecs.hpp"

// Apart from the answering handlers, so that no one file holds both the
// serverbound unions and these packets.
namespace calyra_client::plugins::packet::game {

namespace pg = calyra_protocol::packets::game;
using platform::ecs::Commands;
using platform::ecs::Entity;
using platform::ecs::World;

HandlerResult handle_open_screen(World& world, Entity client, const pg::ClientboundOpenScreen& p) {
    return run_handler<Commands>(world, [&](Commands c) {
        c.entity(client).trigger(
            inventory::MenuOpenedEvent{client, p.container_id, p.menu_type, p.title});
    });
}

HandlerResult handle_container_close(World& world, Entity client,
                                     const pg::ClientboundContainerClose&) {
    return run_handler<Commands>(world, [&](Commands c) {
        // Nothing from the packet is used; the event carries only the client.
        c.entity(client).trigger(inventory::ClientsideCloseContainerEvent{client});
    });
}

HandlerResult handle_explode(World& world, Entity client, const pg::ClientboundExplode& p) {
    return run_handler<Commands>(world, [&](Commands c) {
        // The knockback is optional in the packet, so it is tested before it is dereferenced; an
        // explosion without one triggers nothing here.
        if (p.player_knockback)
            c.entity(client).trigger(movement::KnockbackEvent{client, movement::KnockbackKind::Add,
                                                              *p.player_knockback});
    });
}

}  // namespace calyra_client::plugins::packet::game
