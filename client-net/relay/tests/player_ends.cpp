/*
 * Builds both channel ends and a relay on the network end, so that tests can write input and read
 * events from the game end.
 */
#include "client-net/relay/tests/player_ends.hpp"

namespace client_net::relay::testing {

Ends::Ends() : ends(make_net_game_channels()) {}

Ends::~Ends() = default;

Relay Ends::relay() {
    auto [tx, rx] = platform::rt::channel<std::string>();
    auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
    ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
    // Moves the network end out, so call this once per Ends.
    return Relay(std::move(ends.first), 8, std::move(console), std::nullopt);
}

std::vector<NetEvent> Ends::events() {
    std::vector<NetEvent> out;
    // Takes the queued events out; the next call returns only newer ones.
    game.events.drain_into(out);
    return out;
}

void Ends::input(const InputState& state) {
    game.input.write(state);
}

RelayPlugin unattached_relay_plugin(NetEnds ends, std::uint8_t view_distance) {
    return make_relay(std::move(ends), view_distance, unattached_console(), std::nullopt);
}

}  // namespace client_net::relay::testing
