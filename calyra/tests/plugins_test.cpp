// The plugins that answer the session's events, in stores of their own or
// in a headless session over a detached connection that keeps what it sends.

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/death.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/session.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra/accept_resource_packs/accept_resource_packs.hpp"
#include "calyra/auto_respawn/auto_respawn.hpp"
#include "calyra/bot/bot.hpp"
#include "calyra/events/events.hpp"
#include "calyra/tick_broadcast/tick_broadcast.hpp"
#include "platform/rt/channel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ecs = platform::ecs;
using calyra_client::ConnectionState;
using calyra_client::Session;
using calyra_client::SessionOptions;
using ecs::Entity;

// A headless client in `state` with the bot plugins beside the session core.
Session bot_session(ConnectionState state,
                    ecs::PluginGroupBuilder bots = calyra::bot::DefaultBotPlugins{}.build()) {
    Session s = Session::replay(SessionOptions{}, state);
    s.app().add_plugins(std::move(bots));
    return s;
}

// The list is the connection's own and keeps growing, so a test notes its size first and looks
// only at what comes after that index.
const std::vector<std::vector<std::uint8_t>>& sent(Session& s) {
    return s.connection().kept();
}

// Each answer is expected as 18 bytes: one for the packet id, sixteen for the pack's id and one
// for the result. Only the packet id differs between the two states, 6 in configuration and 49 in
// the game.
TEST(AcceptResourcePacks, AnswersAcceptedThenLoadedInEitherState) {
    struct Case {
        ConnectionState state;
        std::uint8_t packet_id;
    };
    calyra_buf::Uuid id;
    // The bytes run from 0xA0 to 0xAF, all different, so an id written in the wrong order or
    // shifted by a byte fails the comparison.
    for (std::uint8_t i = 0; i < 16; ++i) id.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    for (const Case c :
         {Case{ConnectionState::Configuration, 6}, Case{ConnectionState::Game, 49}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Session s = bot_session(c.state);
        const std::size_t before = sent(s).size();
        s.app().world().write_message(
            calyra_client::plugins::packet::game::events::ResourcePackEvent{
                s.client(), id, "https://x/p.zip", "", true, std::nullopt});
        s.read_packets();
        const auto& packets = sent(s);
        // The assertion leaves the test on a wrong count, before the loop can index past the end
        // of the list; the size check inside the loop guards p[17] in the same way.
        ASSERT_EQ(packets.size(), before + 2);
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& p = packets[before + k];
            ASSERT_EQ(p.size(), 18u);
            EXPECT_EQ(p[0], c.packet_id);
            EXPECT_TRUE(std::equal(id.bytes.begin(), id.bytes.end(), p.begin() + 1));
            // Accepted (3), then SuccessfullyLoaded (0).
            EXPECT_EQ(p[17], k == 0 ? 3 : 0);
        }
    }
}

// Three deaths are written, two of them for the client, and one respawn request must come out.
// With the plugin disabled the same input must give none, which shows that the request comes from
// that plugin and not from the session core.
TEST(AutoRespawn, AsksOnceForADeathOfTheClientAndNotAtAllWhenDisabled) {
    using calyra_client::plugins::packet::game::events::DeathEvent;
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        auto bots = calyra::bot::DefaultBotPlugins{}.build();
        // This has to happen while the group is still a builder; bot_session takes it over and
        // adds it to the app.
        if (disabled) bots.disable<calyra::auto_respawn::AutoRespawnPlugin>();
        Session s = bot_session(ConnectionState::Game, std::move(bots));
        auto& world = s.app().world();
        const Entity other = world.spawn();
        const std::size_t before = sent(s).size();
        // The kill packet and the health at zero report the same death.
        world.write_message(DeathEvent{s.client(), std::nullopt});
        world.write_message(DeathEvent{s.client(), std::nullopt});
        world.write_message(DeathEvent{other, std::nullopt});
        // The second pass would show a request that was repeated or sent late.
        s.read_packets();
        s.read_packets();
        std::size_t respawns = 0;
        // Other packets may go out in these passes, so only those made up of exactly the bytes 12
        // and 0 are counted.
        for (std::size_t i = before; i < sent(s).size(); ++i)
            if (sent(s)[i] == std::vector<std::uint8_t>{12, 0}) ++respawns;
        EXPECT_EQ(respawns, disabled ? 0u : 1u);
    }
}

// Both subscribers are there for tick 1. The second is gone before tick 2, where sending to it
// fails and its entry is removed, so the count ends at 1 while the first has received 1, 2 and 3.
TEST(TickBroadcast, EverySubscriberGetsEachTickUntilItLetsGo) {
    ecs::App app;
    app.add_plugins(calyra::tick_broadcast::TickBroadcastPlugin{});
    auto& broadcast = *app.world().resource_mut<calyra::tick_broadcast::TickBroadcast>();
    auto first = broadcast.subscribe();
    // Held in an optional so that the receiver can be destroyed in the middle of the test.
    std::optional<platform::rt::Receiver<std::uint64_t>> second = broadcast.subscribe();
    app.world().run_schedule(calyra_entity::GameTick);
    second.reset();
    app.world().run_schedule(calyra_entity::GameTick);
    app.world().run_schedule(calyra_entity::GameTick);
    // Nothing has been received until here, so the channel must have held all three numbers in
    // order.
    std::vector<std::uint64_t> got;
    while (auto v = first.try_recv().second) got.push_back(*v);
    EXPECT_EQ(got, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(app.world().resource<calyra::tick_broadcast::TickBroadcast>()->subscribers(), 1u);
}

// Every event becomes one string in `seen`, so a single comparison at the end checks which events
// came, how often and in what order.
TEST(EventListeners, TheClientsLifeReachesItsListenerInOrder) {
    namespace ev = calyra::events;
    namespace cp = calyra_client::plugins;
    ecs::App app;
    app.add_plugins(ev::EventsPlugin{});
    auto& world = app.world();
    std::vector<std::string> seen;
    const Entity client = world.spawn(ev::LocalPlayerEvents{[&](const ev::Event& e) {
        seen.push_back(std::visit(
            [](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                // Events with a payload worth checking get text of their own; the others are
                // recorded by their short type name.
                if constexpr (std::is_same_v<V, ev::event::KeepAlive>)
                    return "keep-alive " + std::to_string(v.id);
                else if constexpr (std::is_same_v<V, ev::event::ConnectionFailed>)
                    return "failed " + v.error->display();
                else
                    return std::string(ecs::short_name(ecs::type_name<V>()));
            },
            e));
    }});
    // It has no listener, and its death must not reach the client's: "Death" is expected only
    // once.
    const Entity stranger = world.spawn();
    app.update();
    world.insert(client, calyra_client::client::InGameState{});
    world.write_message(cp::packet::game::events::DeathEvent{client, std::nullopt});
    world.write_message(cp::packet::game::events::DeathEvent{stranger, std::nullopt});
    app.update();
    // The keep-alive is triggered, not written as a message, and the tick schedule is run by hand,
    // so both fall between two updates.
    world.trigger(cp::packet::game::events::KeepAliveEvent{client, 7});
    world.run_schedule(calyra_entity::GameTick);
    world.write_message(cp::disconnect::DisconnectEvent{client, std::nullopt});
    world.write_message(cp::join::ConnectionFailedEvent{
        client, std::make_shared<const calyra_client::ConnectionError>(
                    calyra_client::ConnectionError::connect(
                        std::make_error_code(std::errc::connection_refused)))});
    app.update();
    // The end of the last string is the system's own message for connection_refused.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Init", "Login", "Death", "keep-alive 7", "Tick", "Disconnect",
                        "failed sunucuya bağlanılamadı: Connection refused"}));
}

}  // namespace
