/*
 * Builds the test store around a Relay resource and reads back what the relay produced. The
 * constructor makes three channels and splits each: the Relay gets the network and console side,
 * the store keeps the opposite ends. Events and console lines are drained from those ends, while
 * packets collect in SentPackets through an observer.
 */
#include "client-net/relay/tests/core_fixture.hpp"
#include "client-net/relay/tests/console_relay.hpp"

namespace client_net::relay::testing {

namespace {

void keep_sent_packet(platform::ecs::On<SendGamePacketEvent> sent,
                      platform::ecs::ResMut<SentPackets> packets) {
    packets->game.push_back(*sent);
}

}  // namespace

// Delegates so that each channel pair arrives whole: one half can then go to a member and the
// other to the Relay.
RelayStore::RelayStore(std::uint8_t view_distance)
    : RelayStore(make_net_game_channels(), platform::rt::channel<std::string>(),
                 platform::rt::channel<std::string>(), view_distance) {}

RelayStore::RelayStore(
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
    // SentPackets is put in the world before this, as the observer asks for it on every packet.
    app.add_observer(platform::ecs::sys<&keep_sent_packet>);
}

RelayStore::~RelayStore() = default;

RelayPlugin console_relay_plugin(NetEnds ends, std::uint8_t view_distance) {
    auto [tx, rx] = platform::rt::channel<std::string>();
    auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
    ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
    return make_relay(std::move(ends), view_distance, std::move(console), std::nullopt);
}

Relay& RelayStore::relay() {
    return *app.world().resource_mut<Relay>();
}

std::vector<SendGamePacketEvent>& RelayStore::packets() {
    return app.world().resource_mut<SentPackets>()->game;
}

// Takes the events out of the channel, so a second call returns just what came in between.
std::vector<NetEvent> RelayStore::events() {
    std::vector<NetEvent> out;
    game.events.drain_into(out);
    return out;
}

std::vector<std::string> RelayStore::console_lines() {
    std::vector<std::string> out;
    for (;;) {
        // Does not wait for input: any status other than Value ends the loop, so a quiet console
        // gives an empty list.
        auto [status, value] = console_out.try_recv();
        if (status != platform::rt::RecvStatus::Value) break;
        out.push_back(std::move(*value));
    }
    return out;
}

}  // namespace client_net::relay::testing
