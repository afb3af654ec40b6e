#pragma once
// A store with a local player standing in a small stone world, the relay
// resource beside it, and the packets the relay's systems queue.

#include "calyra-client/client.hpp"
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "client-net/relay/relay.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace client_net::relay::testing {

struct RelayFixture : calyra_client::gameplay::testing::GameplayFixture {
    GameEnds game;

    RelayFixture() : game(insert_relay()) {
        insert(player, calyra_client::client::InGameState{},
               calyra_entity::plugin::indexing::EntityIdIndex{});
        calyra_client::WorldHolder in_world;
        in_world.shared = world;
        insert(player, std::move(in_world));
    }

    GameEnds insert_relay() {
        auto [net, game_ends] = make_net_game_channels();
        auto [tx, rx] = platform::rt::channel<std::string>();
        ConsoleChannels console{
            std::move(tx), std::make_shared<std::mutex>(),
            std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx))};
        app.insert_resource(Relay(std::move(net), 10, std::move(console), std::nullopt));
        return std::move(game_ends);
    }

    Relay& relay() { return *app.world().resource_mut<Relay>(); }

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

    void hold(bool attack, bool use, bool sneak = false) {
        InputState state = game.input.read();
        state.attack = attack;
        state.use_item = use;
        state.sneak = sneak;
        game.input.write(state);
    }

    std::vector<NetEvent> events() {
        std::vector<NetEvent> out;
        while (auto e = game.events.try_take()) out.push_back(std::move(*e));
        return out;
    }
};

}  // namespace client_net::relay::testing
