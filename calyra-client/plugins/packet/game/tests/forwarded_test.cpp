// The handlers that forward packet data to the client's events: the
// explosion's knockback, pings, cookies and menus.
#include "calyra-client/plugins/packet/game/forwarded.hpp"
#include "calyra-client/plugins/cookies.hpp"
#include "calyra-client/plugins/inventory/container_events.hpp"
#include "calyra-client/plugins/movement/knockback.hpp"
#include "calyra-client/plugins/packet/config.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/cookies.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <vector>

namespace {

using namespace handlers_test;
namespace packet = calyra_client::plugins::packet;
namespace game = calyra_client::plugins::packet::game;
namespace config = calyra_client::plugins::packet::config;
namespace pg = calyra_protocol::packets::game;
using calyra_client::plugins::cookies::RequestCookieEvent;
using calyra_client::plugins::cookies::StoreCookieEvent;
using calyra_client::plugins::inventory::ClientsideCloseContainerEvent;
using calyra_client::plugins::inventory::MenuOpenedEvent;
using calyra_client::plugins::movement::KnockbackEvent;
using calyra_client::plugins::movement::KnockbackKind;
using config::events::ConfigPingEvent;
using game::events::GamePingEvent;
using platform::ecs::named;
using platform::ecs::On;

// Calls the handler twice with the same packet, first without a knockback and then with one. The
// vector is not cleared between the calls, so the final size of one covers both.
TEST(Forwarded, ExplosionsPushThePlayerOnlyWithKnockback) {
    Store s;
    Entity client = s.world.spawn();
    std::vector<KnockbackEvent> knockbacks;
    s.world.add_observer(named("b", [&](On<KnockbackEvent> e) { knockbacks.push_back(*e); }));
    pg::ClientboundExplode p;
    // A radius alone must not push the player; the event depends on the optional knockback being
    // present.
    p.radius = 4;
    ASSERT_TRUE(game::handle_explode(s.world, client, p));
    EXPECT_TRUE(knockbacks.empty());
    p.player_knockback = calyra_core::Vec3{0.5, 0.25, -1.0};
    ASSERT_TRUE(game::handle_explode(s.world, client, p));
    ASSERT_EQ(knockbacks.size(), 1u);
    // The event names the client the packet was handled for, so one observer can serve several
    // clients in a store.
    EXPECT_EQ(knockbacks[0].entity, client);
    EXPECT_EQ(knockbacks[0].kind, KnockbackKind::Add);
    // The vector arrives unscaled: the radius of 4 set above has no influence on it.
    EXPECT_EQ(knockbacks[0].knockback, (calyra_core::Vec3{0.5, 0.25, -1.0}));
}

// Sends one packet or more through each forwarding handler and then checks what the observers
// collected. The client is a bare entity, so none of these handlers may come to depend on a
// component without this test failing.
TEST(Forwarded, PingsCookiesAndMenusCarryTheirPacketData) {
    Store s;
    Entity client = s.world.spawn();
    std::vector<GamePingEvent> game_pings;
    std::vector<ConfigPingEvent> config_pings;
    std::vector<StoreCookieEvent> stored;
    std::vector<MenuOpenedEvent> opened;
    std::vector<RequestCookieEvent> requests;
    std::size_t closed = 0;
    // The observers write to the local variables above by reference and must be in place before
    // the first handler call, because an event triggered earlier would not reach them.
    s.world.add_observer(named("r", [&](On<RequestCookieEvent> e) { requests.push_back(*e); }));
    s.world.add_observer(named("gp", [&](On<GamePingEvent> e) { game_pings.push_back(*e); }));
    s.world.add_observer(named("cp", [&](On<ConfigPingEvent> e) { config_pings.push_back(*e); }));
    s.world.add_observer(named("sc", [&](On<StoreCookieEvent> e) { stored.push_back(*e); }));
    s.world.add_observer(named("mo", [&](On<MenuOpenedEvent> e) { opened.push_back(*e); }));
    s.world.add_observer(named("cc", [&](On<ClientsideCloseContainerEvent>) { ++closed; }));

    ASSERT_TRUE(game::handle_ping(s.world, client, {5}));
    // Differs from the play ping in value and sign, so a mix-up of the two ping events or a lost
    // sign would show.
    ASSERT_TRUE(config::handle_ping(s.world, client, {-6}));
    const registries::Identifier key("quenk:oturum");
    ASSERT_TRUE(packet::handle_store_cookie(s.world, client, {key, {1, 2, 3}}));
    // The same request handler serves login, configuration and play.
    ASSERT_TRUE(packet::handle_cookie_request(s.world, client, {key}));
    // Repeats the request with the same key to show that requests are not merged: two packets have
    // to give two events.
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
    // The cookie requests use the same key as this store, yet only the store packet may produce a
    // store event.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].key, key);
    EXPECT_EQ(stored[0].payload, (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].key, key);
    // The close for container 42 comes after this menu with id 3 was opened, and the opened event
    // is unaffected by it.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].container_id, 3);
    EXPECT_EQ(opened[0].menu_type, registries::MenuKind::Generic9x3);
    // Only the number of close events is kept, so this proves that the packet was forwarded but
    // says nothing about the id it carried.
    EXPECT_EQ(closed, 1u);
}

}  // namespace
