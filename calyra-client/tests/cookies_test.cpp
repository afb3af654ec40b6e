// Cookies kept for the server, and its requests answered in the state the
// client is in.
#include "calyra-client/plugins/cookies.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::ecs;
using calyra_client::client::InConfigState;
using calyra_client::client::JoinedClientBundle;
using calyra_client::client::ServerCookies;
using calyra_client::plugins::cookies::CookiesPlugin;
using calyra_client::plugins::cookies::RequestCookieEvent;
using calyra_client::plugins::cookies::StoreCookieEvent;
using calyra_client::plugins::packet::login::InLoginState;
using Bytes = std::vector<std::uint8_t>;
using platform::log::Level;
using registries::Identifier;
namespace sb = calyra_protocol::serverbound;
namespace events = calyra_client::plugins::packet;

// The log target the captured warnings are looked up under; it has to equal the one the cookies
// plugin logs with.
constexpr std::string_view kTarget = "calyra_client::plugins::cookies";

// One cookie response as it was sent. An absent payload means the reply said that no cookie is
// stored, which differs from an empty one.
struct Answer {
    Entity to;
    std::string state;
    Identifier key;
    std::optional<Bytes> payload;
};
struct Answers {
    std::vector<Answer> sent;
};

// Each state has its own event and packet type, but the members used here have the same names, so
// one template serves all three. Packets other than the cookie response are passed over.
template <class Event, class Packet>
void keep(const Event& e, std::string_view state, Answers& answers) {
    if (const auto* p = e.packet.template get_if<Packet>())
        answers.sent.push_back({e.sent_by, std::string(state), p->key, p->payload});
}

// An app with just the cookies plugin and one observer per state. The label on an Answer comes
// from the observer that caught it, so it shows which state's send event the plugin chose.
struct Cookies {
    App app;
    Cookies() {
        // The observers take Answers as a resource, so it is set up before anything can be sent.
        app.init_resource<Answers>();
        app.add_plugins(CookiesPlugin{});
        app.add_observer(named("game", [](On<events::game::events::SendGamePacketEvent> e,
                                          ResMut<Answers> a) {
            keep<events::game::events::SendGamePacketEvent, sb::game::ServerboundCookieResponse>(
                *e, "game", *a);
        }));
        app.add_observer(named(
            "config", [](On<events::config::events::SendConfigPacketEvent> e, ResMut<Answers> a) {
                keep<events::config::events::SendConfigPacketEvent,
                     sb::config::ServerboundCookieResponse>(*e, "config", *a);
            }));
        app.add_observer(named("login", [](On<events::login::events::SendLoginPacketEvent> e,
                                           ResMut<Answers> a) {
            keep<events::login::events::SendLoginPacketEvent, sb::login::ServerboundCookieResponse>(
                *e, "login", *a);
        }));
    }
    World& world() { return app.world(); }
    const std::vector<Answer>& sent() { return world().resource<Answers>()->sent; }
    // The tests look at the outcome straight after this call, with no app update in between.
    void store(Entity e, std::string_view key, Bytes payload) {
        world().trigger(StoreCookieEvent{e, Identifier(key), std::move(payload)});
    }
    void request(Entity e, std::string_view key) {
        world().trigger(RequestCookieEvent{e, Identifier(key)});
    }
};

TEST(Cookies, StoringKeepsOnePayloadPerKeyInTheGameStateOnly) {
    Cookies c;
    const Entity playing = c.world().spawn(JoinedClientBundle{});
    const Entity configuring = c.world().spawn(InConfigState{});
    // Opened before the first store, so that the empty log below covers all three stores for the
    // playing client.
    platform::log::ScopedCapture log(Level::Warn);
    c.store(playing, "minecraft:k", {1});
    c.store(playing, "k", {2, 3});  // the same key written short
    c.store(playing, "quenk:k", {4});
    const auto* kept = c.world().get<ServerCookies>(playing);
    ASSERT_NE(kept, nullptr);
    // Three stores leave two entries: the short "k" falls under "minecraft:k" and replaces {1}
    // with {2, 3}, while "quenk:k" is a key of its own.
    EXPECT_EQ(kept->map, (std::map<std::string, Bytes>{{"minecraft:k", {2, 3}}, {"quenk:k", {4}}}));
    EXPECT_TRUE(log.records().empty());

    // Comes after the check for an empty log because this store is the one that warns. The payload
    // is dropped, and the component is not created for it.
    c.store(configuring, "k", {5});
    EXPECT_FALSE(c.world().has<ServerCookies>(configuring));
    EXPECT_TRUE(log.contains(Level::Warn, kTarget,
                             "got StoreCookieEvent for a client without ServerCookies"));
    EXPECT_TRUE(c.sent().empty());
}

// Every request of a client with a state is answered in that state, with
// the stored payload or none; keys match however the default namespace is
// written.
TEST(Cookies, RequestsAreAnsweredInTheClientsState) {
    // None is a live entity without a state marker; Gone is an entity despawned before the
    // request. Neither gets an answer, but only None is warned about.
    enum class State { Game, Config, Login, None, Gone };
    struct Case {
        const char* what;
        State state;
        const char* stored;  // stored in the game state before the request
        const char* asked;
        const char* answered_in;  // "" for no answer
        std::optional<Bytes> payload;
    };
    const Case cases[] = {
        {"stored long, asked short", State::Game, "minecraft:a", "a", "game", Bytes{7, 8}},
        {"stored short, asked long", State::Game, "a", "minecraft:a", "game", Bytes{7, 8}},
        {"another namespace", State::Game, "quenk:a", "a", "game", std::nullopt},
        {"never stored", State::Game, nullptr, "a", "game", std::nullopt},
        {"configuration", State::Config, nullptr, "a", "config", std::nullopt},
        {"login", State::Login, nullptr, "quenk:a", "login", std::nullopt},
        {"no state", State::None, nullptr, "a", "", std::nullopt},
        {"despawned client", State::Gone, nullptr, "a", "", std::nullopt},
    };
    for (const Case& k : cases) {
        // A fresh app for each case, so sent() holds nothing from the case before.
        Cookies c;
        Entity e = c.world().spawn();
        if (k.state == State::Game) c.world().insert(e, JoinedClientBundle{});
        if (k.state == State::Config) c.world().insert(e, InConfigState{});
        if (k.state == State::Login) c.world().insert(e, InLoginState{});
        if (k.state == State::Gone) (void)c.world().despawn(e);
        // The stored bytes are the same in each case, so an expected {7, 8} means the key was
        // found. "quenk:a" asked as "a" finds nothing, because "a" stands for "minecraft:a".
        if (k.stored) c.store(e, k.stored, {7, 8});
        // Opened after the store, so only what the request logs is captured.
        platform::log::ScopedCapture log(Level::Warn);
        c.request(e, k.asked);
        if (*k.answered_in == '\0') {
            EXPECT_TRUE(c.sent().empty()) << k.what;
        } else {
            // Guards the index below; a failure here leaves the whole test, not just this case.
            ASSERT_EQ(c.sent().size(), 1u) << k.what;
            const Answer& a = c.sent()[0];
            EXPECT_EQ(a.to, e) << k.what;
            EXPECT_EQ(a.state, k.answered_in) << k.what;
            // Compared as identifiers, so the short and the long spelling of a key count as equal.
            EXPECT_EQ(a.key, Identifier(k.asked)) << k.what;
            EXPECT_EQ(a.payload, k.payload) << k.what;
        }
        // Checked for every case, so it also demands that the warning is absent wherever the state
        // is known or the client is gone.
        EXPECT_EQ(
            log.contains(Level::Warn, kTarget, "got RequestCookieEvent while in an unknown state"),
            k.state == State::None)
            << k.what;
    }
}

}  // namespace
