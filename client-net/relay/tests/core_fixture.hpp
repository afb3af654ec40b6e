#pragma once
// A store with a relay and nothing else, for the relay's own systems: the
// game side's end of the channels, the console's ends and the packets the
// systems queue for the server.

#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "client-net/relay/relay.hpp"

#include <string>
#include <vector>

namespace client_net::relay::testing {

using calyra_client::plugins::packet::game::events::SendGamePacketEvent;
namespace sb = calyra_protocol::serverbound;

struct SentPackets {
    std::vector<SendGamePacketEvent> game;
};

struct RelayStore {
    GameEnds game;
    platform::rt::Receiver<std::string> console_out;
    platform::rt::Sender<std::string> console_in;
    platform::ecs::App app;

    // Out of line, in the test target's own source: the store, the relay
    // resource and the observer are compiled once for all its test files.
    explicit RelayStore(std::uint8_t view_distance = 8);
    ~RelayStore();

    Relay& relay();
    platform::ecs::World& world() { return app.world(); }
    std::vector<SendGamePacketEvent>& packets();

    // Everything the game side has received so far.
    std::vector<NetEvent> events();
    std::vector<std::string> console_lines();

private:
    RelayStore(
        std::pair<NetEnds, GameEnds> ends,
        std::pair<platform::rt::Sender<std::string>, platform::rt::Receiver<std::string>> out,
        std::pair<platform::rt::Sender<std::string>, platform::rt::Receiver<std::string>> in,
        std::uint8_t view_distance);
};

// The events of type E, in the order received.
template <class E>
std::vector<E> only(const std::vector<NetEvent>& events) {
    std::vector<E> out;
    for (const NetEvent& e : events)
        if (const E* x = std::get_if<E>(&e)) out.push_back(*x);
    return out;
}

}  // namespace client_net::relay::testing
