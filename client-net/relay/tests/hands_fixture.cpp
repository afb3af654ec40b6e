/*
 * Builds a store with a relay in it that a test can drive by hand. The constructor puts the relay
 * in the store and keeps the game's ends of its channels, then gives the player its in-game state,
 * an empty entity index and the shared world. Tests write buttons through those ends, run ticks
 * and drain the events.
 */
#include "client-net/relay/tests/hands_fixture.hpp"

#include <memory>
#include <string>

namespace client_net::relay::testing {

RelayFixture::RelayFixture() : game(insert_relay()) {
    insert(player, calyra_client::client::InGameState{},
           calyra_entity::plugin::indexing::EntityIdIndex{});
    calyra_client::WorldHolder in_world;
    in_world.shared = world;
    insert(player, std::move(in_world));
}

RelayFixture::~RelayFixture() = default;

GameEnds RelayFixture::insert_relay() {
    auto [net, game_ends] = make_net_game_channels();
    auto [tx, rx] = platform::rt::channel<std::string>();
    ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(),
                            std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx))};
    app.insert_resource(Relay(std::move(net), 10, std::move(console), std::nullopt));
    return std::move(game_ends);
}

Relay& RelayFixture::relay() {
    return *app.world().resource_mut<Relay>();
}

void RelayFixture::hold(bool attack, bool use, bool sneak) {
    // Starts from the current state so that its other fields keep their values.
    InputState state = game.input.read();
    state.attack = attack;
    state.use_item = use;
    state.sneak = sneak;
    game.input.write(state);
}

std::vector<NetEvent> RelayFixture::events() {
    std::vector<NetEvent> out;
    while (auto e = game.events.try_take()) out.push_back(std::move(*e));
    return out;
}

}  // namespace client_net::relay::testing
