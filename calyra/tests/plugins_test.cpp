// The bot plugins one by one, in stores of their own or in a headless
// session over a detached connection that keeps what it sends.

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/death.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/session.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/menu.hpp"
#include "calyra/accept_resource_packs/accept_resource_packs.hpp"
#include "calyra/auto_respawn/auto_respawn.hpp"
#include "calyra/bot/bot.hpp"
#include "calyra/container/container.hpp"
#include "calyra/events/events.hpp"
#include "calyra/tick_broadcast/tick_broadcast.hpp"
#include "platform/rt/channel.hpp"
#include "registries/generated/items.hpp"
#include "registries/generated/menu_kinds.hpp"

#include "calyra/tests/messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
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

const std::vector<std::vector<std::uint8_t>>& sent(Session& s) {
    return s.connection().kept();
}

// The messages of type T written since the reader was made.
using calyra::testing::Seen;

TEST(AcceptResourcePacks, AnswersAcceptedThenLoadedInEitherState) {
    struct Case {
        ConnectionState state;
        std::uint8_t packet_id;
    };
    calyra_buf::Uuid id;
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

TEST(AutoRespawn, AsksOnceForADeathOfTheClientAndNotAtAllWhenDisabled) {
    using calyra_client::plugins::packet::game::events::DeathEvent;
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        auto bots = calyra::bot::DefaultBotPlugins{}.build();
        if (disabled) bots.disable<calyra::auto_respawn::AutoRespawnPlugin>();
        Session s = bot_session(ConnectionState::Game, std::move(bots));
        auto& world = s.app().world();
        const Entity other = world.spawn();
        const std::size_t before = sent(s).size();
        // The kill packet and the health at zero report the same death.
        world.write_message(DeathEvent{s.client(), std::nullopt});
        world.write_message(DeathEvent{s.client(), std::nullopt});
        world.write_message(DeathEvent{other, std::nullopt});
        s.read_packets();
        s.read_packets();
        std::size_t respawns = 0;
        for (std::size_t i = before; i < sent(s).size(); ++i)
            if (sent(s)[i] == std::vector<std::uint8_t>{12, 0}) ++respawns;
        EXPECT_EQ(respawns, disabled ? 0u : 1u);
    }
}

TEST(BotJump, HoldsTheJumpForOneTickAndLeavesOtherJumpsAlone) {
    ecs::App app;
    app.add_plugins(calyra::bot::BotPlugin{});
    auto& world = app.world();
    const Entity bot = world.spawn(calyra_entity::LocalEntity{}, calyra_entity::Jumping{});
    const Entity held = world.spawn(calyra_entity::LocalEntity{}, calyra_entity::Jumping{});
    app.update();
    world.write_message(calyra::bot::JumpEvent{bot});
    app.update();
    world.get_mut<calyra_entity::Jumping>(held)->write().value = true;
    EXPECT_TRUE(world.get<calyra_entity::Jumping>(bot)->value);
    world.run_schedule(calyra_entity::GameTick);
    EXPECT_FALSE(world.get<calyra_entity::Jumping>(bot)->value);
    EXPECT_TRUE(world.get<calyra_entity::Jumping>(held)->value);
}

TEST(BotMining, TurnsToTheBlockAndStartsBreakingIt) {
    namespace mining = calyra_client::plugins::mining;
    ecs::App app;
    app.add_plugins(calyra::bot::BotPlugin{});
    auto& world = app.world();
    const Entity bot =
        world.spawn(calyra_entity::LocalEntity{}, calyra_entity::Position{{0.5, 0, 0.5}},
                    calyra_entity::LookDirection{});
    Seen<mining::StartMiningBlockEvent> starts(world);
    calyra::bot::start_mining(world, bot, {-2, 1, 0});
    app.update();
    const auto started = starts.take(world);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].position, (calyra_core::BlockPos{-2, 1, 0}));
    EXPECT_TRUE(started[0].force);
    // Towards -x, a little downwards from the eyes.
    const auto* look = world.get<calyra_entity::LookDirection>(bot);
    EXPECT_NEAR(look->y_rot, 90, 1e-3);
    EXPECT_GT(look->x_rot, 0);
}

TEST(BotLook, AnglesTowardsAPoint) {
    struct Case {
        calyra_core::Vec3 target;
        float yaw;
        float pitch;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, 0, 0},    {{-1, 0, 0}, 90, 0}, {{1, 0, 0}, -90, 0},
        {{0, 0, -1}, 180, 0}, {{0, -1, 1}, 0, 45}, {{0, 5, 0}, 0, -90},
    };
    for (const Case& c : cases) {
        const auto [yaw, pitch] = calyra::bot::look_angles({0, 0, 0}, c.target);
        EXPECT_NEAR(std::remainder(yaw - c.yaw, 360.0f), 0, 1e-4) << c.target.x << c.target.z;
        EXPECT_NEAR(pitch, c.pitch, 1e-4);
    }
}

TEST(TickBroadcast, EverySubscriberGetsEachTickUntilItLetsGo) {
    ecs::App app;
    app.add_plugins(calyra::tick_broadcast::TickBroadcastPlugin{});
    auto& broadcast = *app.world().resource_mut<calyra::tick_broadcast::TickBroadcast>();
    auto first = broadcast.subscribe();
    std::optional<platform::rt::Receiver<std::uint64_t>> second = broadcast.subscribe();
    app.world().run_schedule(calyra_entity::GameTick);
    second.reset();
    app.world().run_schedule(calyra_entity::GameTick);
    app.world().run_schedule(calyra_entity::GameTick);
    std::vector<std::uint64_t> got;
    while (auto v = first.try_recv().second) got.push_back(*v);
    EXPECT_EQ(got, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(app.world().resource<calyra::tick_broadcast::TickBroadcast>()->subscribers(), 1u);
}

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
                if constexpr (std::is_same_v<V, ev::event::KeepAlive>)
                    return "keep-alive " + std::to_string(v.id);
                else if constexpr (std::is_same_v<V, ev::event::ConnectionFailed>)
                    return "failed " + v.error->display();
                else
                    return std::string(ecs::short_name(ecs::type_name<V>()));
            },
            e));
    }});
    const Entity stranger = world.spawn();
    app.update();
    world.insert(client, calyra_client::client::InGameState{});
    world.write_message(cp::packet::game::events::DeathEvent{client, std::nullopt});
    world.write_message(cp::packet::game::events::DeathEvent{stranger, std::nullopt});
    app.update();
    world.trigger(cp::packet::game::events::KeepAliveEvent{client, 7});
    world.run_schedule(calyra_entity::GameTick);
    world.write_message(cp::disconnect::DisconnectEvent{client, std::nullopt});
    world.write_message(cp::join::ConnectionFailedEvent{
        client, std::make_shared<const calyra_client::ConnectionError>(
                    calyra_client::ConnectionError::connect(
                        std::make_error_code(std::errc::connection_refused)))});
    app.update();
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Init", "Login", "Death", "keep-alive 7", "Tick", "Disconnect",
                        "failed sunucuya bağlanılamadı: Connection refused"}));
}

TEST(Containers, OpenWaitsForTheMenuThenReadsClicksAndCloses) {
    namespace inv = calyra_client::plugins::inventory;
    namespace interact = calyra_client::plugins::interact;
    ecs::App app;
    app.add_plugins(calyra::container::ContainerPlugin{});
    auto& world = app.world();
    const Entity client = world.spawn(calyra_entity::inventory::Inventory{});
    Seen<interact::StartUseItemEvent> uses(world);
    std::vector<inv::ContainerClickEvent> clicks;
    std::vector<inv::CloseContainerEvent> closes;
    app.add_observer(
        ecs::named("clicks", [&](ecs::On<inv::ContainerClickEvent> e) { clicks.push_back(*e); }));
    app.add_observer(
        ecs::named("closes", [&](ecs::On<inv::CloseContainerEvent> e) { closes.push_back(*e); }));

    world.write_message(calyra::container::OpenContainerEvent{client, {3, 64, -2}});
    app.update();
    const auto used = uses.take(world);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].forced_block, (calyra_core::BlockPos{3, 64, -2}));
    EXPECT_TRUE(calyra::container::waiting_for_container(world, client));
    EXPECT_FALSE(calyra::container::open_container_id(world, client));
    calyra::container::close_container(world, client);
    EXPECT_TRUE(closes.empty());

    // The server opens a chest; the inventory plugin would fill the menu.
    world.trigger(inv::MenuOpenedEvent{client, 4, registries::MenuKind::Generic9x3, {}});
    auto inventory = world.get_mut<calyra_entity::inventory::Inventory>(client);
    inventory->write().open_container_id = 4;
    inventory->write().open_menu = calyra_inventory::Menu::create(registries::MenuKind::Generic9x3);
    *inventory->write().open_menu->slot_mut(1) =
        calyra_inventory::ItemStack(registries::Item::Stone, 5);
    EXPECT_FALSE(calyra::container::waiting_for_container(world, client));
    EXPECT_EQ(calyra::container::open_container_id(world, client), 4);
    const auto contents = calyra::container::container_contents(world, client);
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->size(), 27u);
    EXPECT_EQ((*contents)[1].count(), 5);

    calyra::container::click(world, client,
                             calyra_inventory::ClickAction{calyra_inventory::click::Pickup{0, 1}});
    calyra::container::close_container(world, client);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].window_id, 4u);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].id, 4u);
}

}  // namespace
