#include "calyra-client/plugins/packet/cookies.hpp"

#include "calyra-client/plugins/cookies.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet {

namespace {

using platform::ecs::Commands;

// Queues the triggers `queue` makes; the frame applies them in order when
// the handler ends, so their observers run before it returns.
template <class F>
HandlerResult forward(platform::ecs::World& world, F&& queue) {
    return run_handler<Commands>(world, [&](Commands commands) { queue(commands); });
}

}  // namespace

HandlerResult handle_store_cookie(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundStoreCookie& p) {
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
