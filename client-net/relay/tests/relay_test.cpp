#include "client-net/relay/relay.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

struct Fixture {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    GameEnds& game = ends.second;

    RelayPlugin plugin() {
        auto [tx, rx] = platform::rt::channel<std::string>();
        auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
        ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
        return make_relay(std::move(ends.first), 10, std::move(console), std::nullopt);
    }
};

TEST(Relay, BuildInsertsTheResourceOnceAndExitFollowsClosed) {
    Fixture f;
    platform::ecs::App app;
    EXPECT_TRUE(relay_exit_requested(app.world()));
    RelayPlugin plugin = f.plugin();
    app.add_plugins(std::move(plugin));
    ASSERT_NE(app.world().resource<Relay>(), nullptr);
    EXPECT_EQ(app.world().resource<Relay>()->view_distance, 10);
    EXPECT_FALSE(relay_exit_requested(app.world()));
    app.world().resource_mut<Relay>()->closed = true;
    EXPECT_TRUE(relay_exit_requested(app.world()));
}

TEST(Relay, AFailedSendClosesAndDropsTheRest) {
    Fixture f;
    platform::ecs::App app;
    app.add_plugins(f.plugin());
    Relay& relay = *app.world().resource_mut<Relay>();
    PendingEvents pending;
    pending.push_back(net_event::Status{"a"});
    flush_pending_events(relay, pending);
    EXPECT_TRUE(pending.empty());
    EXPECT_FALSE(relay.closed);
    { GameEnds gone = std::move(f.game); }
    pending.push_back(net_event::Status{"b"});
    pending.push_back(net_event::Status{"c"});
    flush_pending_events(relay, pending);
    EXPECT_TRUE(pending.empty());
    EXPECT_TRUE(relay.closed);
}

TEST(Relay, HandOverAfterBuildDropsTheService) {
    Fixture f;
    RelayPlugin plugin = f.plugin();
    auto [tx1, rx1] = platform::rt::channel<std::vector<std::uint8_t>>();
    auto [tx2, rx2] = platform::rt::channel<std::vector<std::uint8_t>>();
    plugin = hand_over_relay(std::move(plugin), std::move(tx1));
    plugin = hand_over_relay(std::move(plugin), std::move(tx2));
    platform::ecs::App app;
    RelayPlugin kept = plugin;
    app.add_plugins(std::move(plugin));
    EXPECT_FALSE(kept.holds_relay());
    ASSERT_TRUE(app.world().resource<Relay>()->session_token_sender);
    // The first sender was dropped when the second replaced it.
    EXPECT_TRUE(rx1.is_closed());
    EXPECT_FALSE(rx2.is_closed());
}

TEST(Relay, NamedValuesTakeTheClockPlusTicksAndZeroRemoves) {
    Fixture f;
    platform::ecs::App app;
    app.add_plugins(f.plugin());
    Relay& relay = *app.world().resource_mut<Relay>();
    relay.named_values_clock = 100;
    set_or_remove_named_value(relay, "ender_pearl", 20);
    set_or_remove_named_value(relay, "ender_pearl", 4294967295u);
    EXPECT_EQ(relay.named_values.at("ender_pearl"), 4294967395u);
    set_or_remove_named_value(relay, "ender_pearl", 0);
    set_or_remove_named_value(relay, "missing", 0);
    EXPECT_TRUE(relay.named_values.empty());
}

}  // namespace
}  // namespace client_net::relay
