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
    std::pair<NetEnds, GameEnds> ends;
    GameEnds& game = ends.second;

    // Out of line, in the test target's own source: the channel ends and
    // the relay's proxy slot are built and dropped there once.
    Ends();
    ~Ends();

    // A relay on the network end, with fresh console channels and no proxy.
    Relay relay();
    std::vector<NetEvent> events();
    template <class E>
    std::vector<E> events_of() {
        std::vector<E> out;
        for (NetEvent& e : events())
            if (E* v = std::get_if<E>(&e)) out.push_back(std::move(*v));
        return out;
    }
    void input(const InputState& state);
};

// A relay plugin on `ends` with a console attached to nothing, for a session
// driven by recorded packets.
RelayPlugin unattached_relay_plugin(NetEnds ends, std::uint8_t view_distance);

}  // namespace client_net::relay::testing
