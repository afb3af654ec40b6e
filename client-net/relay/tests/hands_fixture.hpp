#pragma once
// A store with a local player standing in a small stone world, the relay
// resource beside it, and the packets the relay's systems queue.

#include "calyra-client/client.hpp"
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/tests/kind_list.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace client_net::relay::testing {

struct RelayFixture : calyra_client::gameplay::testing::GameplayFixture {
    GameEnds game;

    // Out of line, in the test target's own source: the relay and its
    // channels are compiled once for all its test files.
    RelayFixture();
    ~RelayFixture();

    GameEnds insert_relay();
    Relay& relay();

    template <class... C>
    void insert(platform::ecs::Entity e, C... components) {
        platform::ecs::CommandQueue queue;
        platform::ecs::Commands commands(&queue, &app.world());
        commands.entity(e).insert(std::move(components)...);
        queue.apply(app.world());
    }
    template <class C>
    void remove(platform::ecs::Entity e) {
        platform::ecs::CommandQueue queue;
        platform::ecs::Commands commands(&queue, &app.world());
        commands.entity(e).remove<C>();
        queue.apply(app.world());
    }

    void hold(bool attack, bool use, bool sneak = false);
    std::vector<NetEvent> events();
};

// The sent packets of one kind, in order, read in place.
template <class P>
using PacketsOf = KindList<calyra_protocol::serverbound::game::GameServerboundPacket, P>;

template <class P>
PacketsOf<P> packets_of(
    const std::vector<calyra_protocol::serverbound::game::GameServerboundPacket>& packets) {
    return PacketsOf<P>(
        packets, +[](const calyra_protocol::serverbound::game::GameServerboundPacket& p) {
            return p.template is<P>();
        });
}
template <class P>
PacketsOf<P> packets_of(
    std::vector<calyra_protocol::serverbound::game::GameServerboundPacket>&& packets) {
    return PacketsOf<P>(
        std::move(packets),
        +[](const calyra_protocol::serverbound::game::GameServerboundPacket& p) {
            return p.template is<P>();
        });
}

}  // namespace client_net::relay::testing
