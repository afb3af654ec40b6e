#pragma once
// A store with a relay and nothing else, for the relay's own systems: the
// game side's end of the channels, the console's ends and the packets the
// systems queue for the server.

#include "calyra-client/plugins/packet/send_events.hpp"
#include "client-net/relay/relay.hpp"

#include <string>
#include <vector>

namespace client_net::relay::testing {

using calyra_client::plugins::packet::game::events::SendGamePacketEvent;
namespace sb = calyra_protocol::serverbound;

struct SentPackets {
    std::vector<SendGamePacketEvent> game;
};

inline void keep_sent_packet(platform::ecs::On<SendGamePacketEvent> sent,
                             platform::ecs::ResMut<SentPackets> packets) {
    packets->game.push_back(*sent);
}

struct RelayStore {
    GameEnds game;
    platform::rt::Receiver<std::string> console_out;
    platform::rt::Sender<std::string> console_in;
    platform::ecs::App app;

    explicit RelayStore(std::uint8_t view_distance = 8)
        : RelayStore(make_net_game_channels(), platform::rt::channel<std::string>(),
                     platform::rt::channel<std::string>(), view_distance) {}

    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    platform::ecs::World& world() { return app.world(); }
    std::vector<SendGamePacketEvent>& packets() {
        return app.world().resource_mut<SentPackets>()->game;
    }

    // Everything the game side has received so far.
    std::vector<NetEvent> events() {
        std::vector<NetEvent> out;
        game.events.drain_into(out);
        return out;
    }
    std::vector<std::string> console_lines() {
        std::vector<std::string> out;
        for (;;) {
            auto [status, value] = console_out.try_recv();
            if (status != platform::rt::RecvStatus::Value) break;
            out.push_back(std::move(*value));
        }
        return out;
    }

private:
    RelayStore(
        std::pair<NetEnds, GameEnds> ends,
        std::pair<platform::rt::Sender<std::string>, platform::rt::Receiver<std::string>> out,
        std::pair<platform::rt::Sender<std::string>, platform::rt::Receiver<std::string>> in,
        std::uint8_t view_distance)
        : game(std::move(ends.second)),
          console_out(std::move(out.second)),
          console_in(std::move(in.first)) {
        ConsoleChannels console{
            std::move(out.first), std::make_shared<std::mutex>(),
            std::make_shared<platform::rt::Receiver<std::string>>(std::move(in.second))};
        app.world().insert_resource(
            Relay(std::move(ends.first), view_distance, std::move(console), std::nullopt));
        app.init_resource<SentPackets>();
        app.add_observer(platform::ecs::sys<&keep_sent_packet>);
    }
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
