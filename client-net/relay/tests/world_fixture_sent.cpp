/*
 * Appends the packet of each SendGamePacketEvent to the caller's vector, captured by reference,
 * which must outlive the observer.
 */
#include "client-net/relay/tests/world_fixture.hpp"

namespace client_net::relay::testing {

void observe_sent(platform::ecs::World& world, std::vector<sb::game::GameServerboundPacket>& sent) {
    world.add_observer(platform::ecs::named(
        "sent", [&sent](platform::ecs::On<SendGamePacketEvent> e) { sent.push_back(e->packet); }));
}

}  // namespace client_net::relay::testing
