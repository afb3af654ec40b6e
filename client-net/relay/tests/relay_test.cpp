/*
 * Builds the relay plugin into an app and checks the relay's life there: the resource it inserts,
 * how it closes and where its systems run. The fixture makes one channel pair, gives the network
 * end to the plugin and keeps the game end, so a test makes sends fail by destroying that end.
 * Most tests work directly on the Relay resource, whose closed flag also decides whether the app
 * should exit. The last test builds the real schedules and compares system names by position, so a
 * renamed or moved system has to be changed there too.
 */
#include "client-net/relay/relay.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-client/session.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-physics/plugin.hpp"
#include "client-net/relay/tests/console_relay.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

struct Fixture {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    // Refers into this object's own pair, so a fixture must stay where it was made: in a copy, the
    // reference would still point at the first one.
    GameEnds& game = ends.second;

    // Moves the network end out, so it can be called once per fixture. The 10 is the view distance
    // that the first test reads back.
    RelayPlugin plugin() { return testing::console_relay_plugin(std::move(ends.first), 10); }
};

TEST(Relay, BuildInsertsTheResourceOnceAndExitFollowsClosed) {
    Fixture f;
    platform::ecs::App app;
    // An app without a Relay resource counts as finished, so exit is requested before the plugin
    // is added.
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
    // The game ends died with the block above, which leaves the channel without a receiver.
    // Sending "b" fails and sets closed, and "c" is dropped with it. The list is emptied all the
    // same, so nothing is kept for another try.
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
    // Copies of the plugin share one relay. Building the app from one of them takes the relay out,
    // which leaves this copy empty too.
    RelayPlugin kept = plugin;
    app.add_plugins(std::move(plugin));
    EXPECT_FALSE(kept.holds_relay());
    ASSERT_TRUE(app.world().resource<Relay>()->session_token_sender);
    // The first sender was dropped when the second replaced it.
    EXPECT_TRUE(rx1.is_closed());
    // The second sender now lives in the Relay resource, so its channel stays open while the app
    // exists.
    EXPECT_FALSE(rx2.is_closed());
}

TEST(Relay, NamedValuesTakeTheClockPlusTicksAndZeroRemoves) {
    Fixture f;
    platform::ecs::App app;
    app.add_plugins(f.plugin());
    Relay& relay = *app.world().resource_mut<Relay>();
    relay.named_values_clock = 100;
    set_or_remove_named_value(relay, "ender_pearl", 20);
    // Replaces the first value, 100 + 20 = 120. The sum 100 + 4294967295 = 4294967395 does not fit
    // in 32 bits and would wrap to 99, so it must be computed in a wider type.
    set_or_remove_named_value(relay, "ender_pearl", 4294967295u);
    EXPECT_EQ(relay.named_values.at("ender_pearl"), 4294967395u);
    set_or_remove_named_value(relay, "ender_pearl", 0);
    // Removing a name that was never set does nothing and must not create an entry.
    set_or_remove_named_value(relay, "missing", 0);
    EXPECT_TRUE(relay.named_values.empty());
}

// Where each system runs in the built game tick: every instance's index.
std::vector<std::size_t> positions(const std::vector<std::string>& order, std::string_view name) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == name) out.push_back(i);
    return out;
}

TEST(Relay, TheGameTickPlacesTheRelayAroundTheSessionCoresMovement) {
    Fixture f;
    platform::ecs::App app;
    calyra_client::add_headless_client_plugins(app);
    // Movement and physics are not in the default group yet.
    if (!app.is_plugin_added<calyra_client::plugins::movement::MovementPlugin>())
        app.add_plugins(calyra_client::plugins::movement::MovementPlugin{});
    if (!app.is_plugin_added<calyra_physics::PhysicsPlugin>())
        app.add_plugins(calyra_physics::PhysicsPlugin{});
    app.add_plugins(f.plugin());
    // Has to be set before the schedules are built, because the conflicts are collected during the
    // build. The check below then demands that no pair of systems is left without a defined order.
    app.schedule(calyra_entity::GameTick).settings().ambiguity_detection =
        platform::ecs::ScheduleBuildSettings::Report::Warn;
    auto built = app.initialize_schedules({calyra_entity::GameTick, platform::ecs::Last});
    ASSERT_TRUE(built) << built.error().display();
    EXPECT_EQ(app.schedule(calyra_entity::GameTick).ambiguities(), std::vector<std::string>{});
    const auto tick = app.schedule(calyra_entity::GameTick).system_names();
    // Demands exactly one instance, so a system added twice fails as well as a missing one. The
    // fallback to 0 avoids calling front() on an empty list, since an EXPECT does not stop the
    // lambda.
    const auto at = [&](std::string_view name) {
        const auto found = positions(tick, name);
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? std::size_t{0} : found.front();
    };
    // The session core recomputes the hit result in its update pass; the
    // relay's own instance in the tick sits between the applied look and the hands.
    const std::size_t input = at("client_net::relay::apply_input");
    const std::size_t hit =
        at("calyra_client::plugins::interact::pick::update_hit_result_component");
    const std::size_t hands = at("client_net::relay::drive_hands");
    EXPECT_LT(input, hit);
    EXPECT_LT(hit, hands);
    const std::size_t send_position = at("calyra_client::plugins::movement::send_position");
    EXPECT_LT(hands, at("calyra_physics::ai_step"));
    EXPECT_LT(at("client_net::relay::settle_flight"), at("client_net::relay::hold_position"));
    EXPECT_LT(at("calyra_client::plugins::movement::send_player_input_packet"),
              at("client_net::relay::hold_position"));
    // Holding must be settled before positions are sent, or a packet could leave while the view
    // follows another entity.
    EXPECT_LT(at("client_net::relay::hold_position"), send_position);
    // Each report must come later than the one before it, starting from send_position, so the
    // reports describe the tick after its movement.
    std::size_t previous = send_position;
    for (std::string_view report :
         {"client_net::relay::report_player", "client_net::relay::report_actors",
          "client_net::relay::report_entities", "client_net::relay::report_camera",
          "client_net::relay::report_stats"}) {
        const std::size_t here = at(report);
        EXPECT_LT(previous, here) << report;
        previous = here;
    }

    const auto last = app.schedule(platform::ecs::Last).system_names();
    std::vector<std::string> relay_last;
    std::copy_if(last.begin(), last.end(), std::back_inserter(relay_last),
                 [](const std::string& n) { return n.starts_with("client_net::relay::"); });
    // Compares the whole list, order and count included: a new relay system in Last must be added
    // here at its place.
    EXPECT_EQ(relay_last, (std::vector<std::string>{
                              "client_net::relay::relay_stage", "client_net::relay::relay_world",
                              "client_net::relay::relay_requests", "client_net::relay::relay_chat",
                              "client_net::relay::relay_end"}));
}

}  // namespace
}  // namespace client_net::relay
