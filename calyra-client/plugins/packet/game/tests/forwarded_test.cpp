#include "calyra-client/plugins/packet/game/forwarded.hpp"
#include "calyra-client/plugins/cookies.hpp"
#include "calyra-client/plugins/inventory/container_events.hpp"
#include "calyra-client/plugins/movement/knockback.hpp"
#include "calyra-client/plugins/packet/config.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/cookies.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <string>

namespace {

using namespace handlers_test;
namespace packet = calyra_client::plugins::packet;
namespace game = calyra_client::plugins::packet::game;
namespace config = calyra_client::plugins::packet::config;
namespace pg = calyra_protocol::packets::game;
namespace pc = calyra_protocol::packets::common;
using calyra_client::plugins::cookies::RequestCookieEvent;
using calyra_client::plugins::cookies::StoreCookieEvent;
using calyra_client::plugins::inventory::ClientsideCloseContainerEvent;
using calyra_client::plugins::inventory::MenuOpenedEvent;
using calyra_client::plugins::movement::KnockbackEvent;
using calyra_client::plugins::movement::KnockbackKind;
using config::events::ConfigPingEvent;
using config::events::SendConfigPacketEvent;
using game::events::GamePingEvent;
using game::events::KeepAliveEvent;
using game::events::SendGamePacketEvent;
using platform::ecs::On;
namespace sb_game = calyra_protocol::serverbound::game;
namespace sb_config = calyra_protocol::serverbound::config;

// Every triggered event the handlers produce, in the order the observers saw them.
struct Recorder {
    std::vector<std::string> order;
    std::vector<KeepAliveEvent> keep_alives;
    // What each answer to the server held.
    struct Sent {
        Entity by;
        std::optional<std::int64_t> keep_alive;
        bool known_packs_empty = false;
    };
    std::vector<Sent> game_sent;
    std::vector<Sent> config_sent;
    std::vector<KnockbackEvent> knockbacks;
    std::vector<RequestCookieEvent> requests;

    explicit Recorder(World& w) {
        using platform::ecs::named;
        w.add_observer(named("k", [this](On<KeepAliveEvent> e) {
            order.push_back("keep alive");
            keep_alives.push_back(*e);
        }));
        w.add_observer(named("g", [this](On<SendGamePacketEvent> e) {
            order.push_back("send game");
            const auto* k = e->packet.get_if<sb_game::ServerboundKeepAlive>();
            game_sent.push_back({e->sent_by, k ? std::optional(k->id) : std::nullopt});
        }));
        w.add_observer(named("c", [this](On<SendConfigPacketEvent> e) {
            order.push_back("send config");
            const auto* k = e->packet.get_if<sb_config::ServerboundKeepAlive>();
            const auto* packs = e->packet.get_if<sb_config::ServerboundSelectKnownPacks>();
            config_sent.push_back({e->sent_by, k ? std::optional(k->id) : std::nullopt,
                                   packs && packs->known_packs.empty()});
        }));
        w.add_observer(named("b", [this](On<KnockbackEvent> e) { knockbacks.push_back(*e); }));
        w.add_observer(named("r", [this](On<RequestCookieEvent> e) { requests.push_back(*e); }));
    }
};

TEST(Forwarded, KeepAlivesAreAnsweredInTheirOwnStateAfterTheEvent) {
    Store s;
    Entity client = s.world.spawn();  // forwarding handlers need no component
    Recorder r(s.world);

    // Every bit set, on the wire and back.
    auto play = decode<pc::ClientboundKeepAlive>(Body().i64(-1));
    ASSERT_TRUE(game::handle_keep_alive(s.world, client, play));
    ASSERT_TRUE(config::handle_keep_alive(s.world, client, {77}));

    EXPECT_EQ(r.order,
              (std::vector<std::string>{"keep alive", "send game", "keep alive", "send config"}));
    ASSERT_EQ(r.keep_alives.size(), 2u);
    EXPECT_EQ(r.keep_alives[0].id, -1);
    EXPECT_EQ(r.keep_alives[1].id, 77);
    ASSERT_EQ(r.game_sent.size(), 1u);
    EXPECT_EQ(r.game_sent[0].by, client);
    ASSERT_TRUE(r.game_sent[0].keep_alive);
    EXPECT_EQ(static_cast<std::uint64_t>(*r.game_sent[0].keep_alive), 0xFFFFFFFFFFFFFFFFull);
    ASSERT_EQ(r.config_sent.size(), 1u);
    EXPECT_EQ(r.config_sent[0].keep_alive, 77);
}

TEST(Forwarded, KnownPacksAreAnsweredWithAnEmptyList) {
    Store s;
    Entity client = s.world.spawn();
    Recorder r(s.world);
    calyra_protocol::packets::config::ClientboundSelectKnownPacks p;
    p.known_packs = {{"minecraft", "core", "26.2"}, {"minecraft", "extra", "1"}};
    ASSERT_TRUE(config::handle_select_known_packs(s.world, client, p));
    ASSERT_EQ(r.config_sent.size(), 1u);
    EXPECT_TRUE(r.config_sent[0].known_packs_empty);
}

TEST(Forwarded, ExplosionsPushThePlayerOnlyWithKnockback) {
    Store s;
    Entity client = s.world.spawn();
    Recorder r(s.world);
    pg::ClientboundExplode p;
    p.radius = 4;
    ASSERT_TRUE(game::handle_explode(s.world, client, p));
    EXPECT_TRUE(r.knockbacks.empty());
    p.player_knockback = calyra_core::Vec3{0.5, 0.25, -1.0};
    ASSERT_TRUE(game::handle_explode(s.world, client, p));
    ASSERT_EQ(r.knockbacks.size(), 1u);
    EXPECT_EQ(r.knockbacks[0].entity, client);
    EXPECT_EQ(r.knockbacks[0].kind, KnockbackKind::Add);
    EXPECT_EQ(r.knockbacks[0].knockback, (calyra_core::Vec3{0.5, 0.25, -1.0}));
}

TEST(Forwarded, PingsCookiesAndMenusCarryTheirPacketData) {
    Store s;
    Entity client = s.world.spawn();
    Recorder r(s.world);
    std::vector<GamePingEvent> game_pings;
    std::vector<ConfigPingEvent> config_pings;
    std::vector<StoreCookieEvent> stored;
    std::vector<MenuOpenedEvent> opened;
    std::size_t closed = 0;
    using platform::ecs::named;
    s.world.add_observer(named("gp", [&](On<GamePingEvent> e) { game_pings.push_back(*e); }));
    s.world.add_observer(named("cp", [&](On<ConfigPingEvent> e) { config_pings.push_back(*e); }));
    s.world.add_observer(named("sc", [&](On<StoreCookieEvent> e) { stored.push_back(*e); }));
    s.world.add_observer(named("mo", [&](On<MenuOpenedEvent> e) { opened.push_back(*e); }));
    s.world.add_observer(named("cc", [&](On<ClientsideCloseContainerEvent>) { ++closed; }));

    ASSERT_TRUE(game::handle_ping(s.world, client, {5}));
    ASSERT_TRUE(config::handle_ping(s.world, client, {-6}));
    const registries::Identifier key("quenk:oturum");
    ASSERT_TRUE(packet::handle_store_cookie(s.world, client, {key, {1, 2, 3}}));
    // The same request handler serves login, configuration and play.
    ASSERT_TRUE(packet::handle_cookie_request(s.world, client, {key}));
    ASSERT_TRUE(packet::handle_cookie_request(s.world, client, {key}));
    ASSERT_TRUE(game::handle_open_screen(
        s.world, client,
        {3, registries::MenuKind::Generic9x3, calyra_chat::new_text_component("Sandık")}));
    // A close for a container that is not open is forwarded all the same.
    ASSERT_TRUE(game::handle_container_close(s.world, client, {42}));

    ASSERT_EQ(game_pings.size(), 1u);
    EXPECT_EQ(game_pings[0].id, 5);
    ASSERT_EQ(config_pings.size(), 1u);
    EXPECT_EQ(config_pings[0].id, -6);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].key, key);
    EXPECT_EQ(stored[0].payload, (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(r.requests.size(), 2u);
    EXPECT_EQ(r.requests[1].key, key);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].container_id, 3);
    EXPECT_EQ(opened[0].menu_type, registries::MenuKind::Generic9x3);
    EXPECT_EQ(closed, 1u);
}

}  // namespace
