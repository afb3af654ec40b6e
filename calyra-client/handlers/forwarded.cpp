/*
 * Hands cookie, keep-alive, ping and known-packs packets on as events triggered on the client
 * entity. Each handler gives a lambda to forward, which runs it with Commands inside run_handler
 * and returns that result. The keep-alive and known-packs handlers also queue a reply as a send
 * event, wrapped by answer in the serverbound union of their connection state. Cookies and pings
 * are only announced, so a reply to them is left to observers.
 */
#include "calyra-client/handlers/forwarded.hpp"

#include "calyra-client/plugins/packet/send_events.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet {

namespace {

using platform::ecs::Commands;

// The union holding one packet, built in place: the converting
// constructor would weigh every alternative of a large union.
template <class Union, class P>
Union answer(P packet) {
    // Naming the alternative by type compiles only if P occurs exactly once in the variant.
    return Union{typename Union::Variant(std::in_place_type<P>, std::move(packet))};
}

// Queues the triggers `queue` makes; the frame applies them in order when
// the handler ends, so their observers run before it returns.
template <class F>
HandlerResult forward(platform::ecs::World& world, F&& queue) {
    // The lambda holds queue by reference, as the handlers' lambdas hold their packet, so all of
    // it must run before forward returns.
    return run_handler<Commands>(world, [&](Commands commands) { queue(commands); });
}

}  // namespace

HandlerResult handle_store_cookie(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundStoreCookie& p) {
    // The event gets its own payload vector, because p is const and belongs to the caller.
    return forward(world, [&](Commands& c) {
        c.entity(client).trigger(cookies::StoreCookieEvent{client, p.key, p.payload});
    });
}

HandlerResult handle_cookie_request(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundCookieRequest& p) {
    return forward(world, [&](Commands& c) {
        c.entity(client).trigger(cookies::RequestCookieEvent{client, p.key});
    });
}

}  // namespace calyra_client::plugins::packet

namespace calyra_client::plugins::packet::game {

using platform::ecs::Entity;
using platform::ecs::World;
namespace sb = calyra_protocol::serverbound::game;

HandlerResult handle_keep_alive(World& world, Entity client, const pc::ClientboundKeepAlive& p) {
    return forward(world, [&](platform::ecs::Commands& c) {
        // Observers of the keep-alive are queued ahead of the reply. The reply must carry the same
        // id, as that is how the server matches it to its request.
        c.entity(client).trigger(events::KeepAliveEvent{client, p.id});
        c.entity(client).trigger(events::SendGamePacketEvent{
            client, answer<sb::GameServerboundPacket>(sb::ServerboundKeepAlive{p.id})});
    });
}

HandlerResult handle_ping(World& world, Entity client, const pc::ClientboundPing& p) {
    return forward(world, [&](platform::ecs::Commands& c) {
        c.entity(client).trigger(events::GamePingEvent{client, p});
    });
}

}  // namespace calyra_client::plugins::packet::game

namespace calyra_client::plugins::packet::config {

using platform::ecs::Entity;
using platform::ecs::World;
namespace sb = calyra_protocol::serverbound::config;

HandlerResult handle_keep_alive(World& world, Entity client, const pc::ClientboundKeepAlive& p) {
    return forward(world, [&](platform::ecs::Commands& c) {
        // The event type is the play state's, so one observer serves both states; only the reply
        // differs, since it has to be encoded from the configuration union.
        c.entity(client).trigger(game::events::KeepAliveEvent{client, p.id});
        c.entity(client).trigger(events::SendConfigPacketEvent{
            client, answer<sb::ConfigServerboundPacket>(sb::ServerboundKeepAlive{p.id})});
    });
}

HandlerResult handle_ping(World& world, Entity client, const pc::ClientboundPing& p) {
    return forward(world, [&](platform::ecs::Commands& c) {
        // Unlike keep-alives, pings have one event type per state, which tells an observer the
        // state its answer belongs to.
        c.entity(client).trigger(events::ConfigPingEvent{client, p});
    });
}

HandlerResult handle_select_known_packs(
    World& world, Entity client,
    const calyra_protocol::packets::config::ClientboundSelectKnownPacks&) {
    // The client ships no data packs of its own, so it knows none of the server's.
    return forward(world, [&](platform::ecs::Commands& c) {
        // The reply is built from defaults alone and does not depend on the packs the server
        // listed, which is why the parameter has no name.
        c.entity(client).trigger(events::SendConfigPacketEvent{
            client, answer<sb::ConfigServerboundPacket>(sb::ServerboundSelectKnownPacks{})});
    });
}

}  // namespace calyra_client::plugins::packet::config
