#pragma once
// The two ends of the channels between the threads, and a relay on the
// network end, for the tests of the player's side of the relay.

#include "client-net/relay/relay.hpp"

#include <limits>
#include <utility>
#include <vector>

namespace client_net::relay::testing {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Ends {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    GameEnds& game = ends.second;

    Relay relay() {
        auto [tx, rx] = platform::rt::channel<std::string>();
        auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
        ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
        return Relay(std::move(ends.first), 8, std::move(console), std::nullopt);
    }

    std::vector<NetEvent> events() {
        std::vector<NetEvent> out;
        game.events.drain_into(out);
        return out;
    }
    template <class E>
    std::vector<E> events_of() {
        std::vector<E> out;
        for (NetEvent& e : events())
            if (E* v = std::get_if<E>(&e)) out.push_back(std::move(*v));
        return out;
    }
    void input(const InputState& state) { game.input.write(state); }
};

}  // namespace client_net::relay::testing
