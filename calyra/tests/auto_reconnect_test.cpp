// The auto-reconnect plugin in a store of its own: the delay between tries,
// the rejoin once the old connection is gone, and no rejoin without a delay.

#include "calyra/auto_reconnect/auto_reconnect.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "platform/ecs/ecs.hpp"

#include "calyra/tests/messages.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
namespace ecs = platform::ecs;
using calyra::testing::Seen;
using calyra_client::ConnectionState;
using ecs::Entity;

TEST(AutoReconnect, TheDelayDoublesForFailuresInARowUpToItsLimit) {
    using calyra::auto_reconnect::reconnect_delay;
    const calyra::auto_reconnect::AutoReconnectDelay settings{500ms, 3s};
    struct Case {
        std::uint32_t failures;
        std::chrono::milliseconds delay;
    };
    // The delay is 500 ms doubled once for each failure after the first: 500, 1000, 2000, and the
    // fourth, which would be 4000, is cut to the 3 s limit. The last two counts are far beyond
    // what repeated doubling could hold in an integer, so they show that the limit still applies
    // there.
    for (const Case c : {Case{1, 500ms}, Case{2, 1000ms}, Case{3, 2000ms}, Case{4, 3000ms},
                         Case{40, 3000ms}, Case{4'000'000'000u, 3000ms}})
        EXPECT_EQ(reconnect_delay(settings, c.failures), c.delay) << c.failures;
    // Zero stays zero however often it is doubled. A first delay above the limit is kept as it is:
    // 5 s, not 1 s.
    EXPECT_EQ(reconnect_delay({0ms, 3s}, 5), 0ms);
    EXPECT_EQ(reconnect_delay({5s, 1s}, 1), 5s);
}

struct ReconnectStore {
    ecs::App app;
    Entity client;
    calyra_client::ConnectOpts opts{"oyun.example", 25570, platform::rt::loopback(25570)};

    ReconnectStore() {
        app.add_plugins(calyra::auto_reconnect::AutoReconnectPlugin{});
        // With no delay a rejoin is due at once, so the tests move on by updates and need not wait
        // for the clock.
        app.world().insert_resource(calyra::auto_reconnect::AutoReconnectDelay{0ms, 1s});
        client = app.world().spawn(calyra_client::Account{"Bot", {}}, opts);
        app.update();
    }
    // Only queues the message; the plugin gets to it in the next update.
    void disconnected() {
        app.world().write_message(
            calyra_client::plugins::disconnect::DisconnectEvent{client, std::nullopt});
    }
    std::uint32_t failures() {
        // A client without the component counts as zero failures, so a removed count and a count
        // of 0 look the same to the tests.
        const auto* f = app.world().get<calyra::auto_reconnect::ReconnectFailures>(client);
        return f ? f->count : 0;
    }
};

TEST(AutoReconnect, RejoinsWithTheLastJoinsAccountAndOptionsOncePerEnd) {
    using calyra_client::plugins::join::StartJoinServerEvent;
    ReconnectStore store;
    auto& world = store.app.world();
    Seen<StartJoinServerEvent> joins(world);
    // The disconnect packet and the dead connection both report the end;
    // the old connection is still being taken down: no rejoin yet.
    world.insert(store.client, calyra_client::RawConnection::detached(ConnectionState::Game));
    store.disconnected();
    store.disconnected();
    store.app.update();
    store.app.update();
    // Two reports before one update are one end, hence one failure.
    EXPECT_EQ(store.failures(), 1u);
    EXPECT_TRUE(joins.take(world).empty());
    // Only the connection held the rejoin back, so the next update sends it, and sends it once.
    world.remove<calyra_client::RawConnection>(store.client);
    store.app.update();
    const auto rejoined = joins.take(world);
    ASSERT_EQ(rejoined.size(), 1u);
    EXPECT_EQ(rejoined[0].account.name, "Bot");
    EXPECT_EQ(rejoined[0].connect.server_host, "oyun.example");
    EXPECT_EQ(rejoined[0].connect.server_port, 25570);

    // A second failure waits twice as long; reaching the game resets it.
    world.insert_resource(calyra::auto_reconnect::AutoReconnectDelay{1s, 10s});
    // A failed try counts like a lost connection. The rejoin above did not reset the count, so it
    // goes from 1 to 2 and the delay is 1 s doubled once, well under the 10 s limit.
    world.write_message(calyra_client::plugins::join::ConnectionFailedEvent{
        store.client, std::make_shared<const calyra_client::ConnectionError>(
                          calyra_client::ConnectionError::timed_out())});
    store.app.update();
    EXPECT_EQ(store.failures(), 2u);
    const auto* timer = world.get<calyra::auto_reconnect::AutoReconnectTimer>(store.client);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->delay, 2s);
    world.insert(store.client, calyra_client::client::InGameState{});
    store.app.update();
    EXPECT_EQ(store.failures(), 0u);
}

TEST(AutoReconnect, NothingRejoinsWithoutTheDelayResource) {
    using calyra_client::plugins::join::StartJoinServerEvent;
    ReconnectStore store;
    auto& world = store.app.world();
    (void)world.remove_resource<calyra::auto_reconnect::AutoReconnectDelay>();
    Seen<StartJoinServerEvent> joins(world);
    store.disconnected();
    // More than one update, so that a rejoin coming a pass or two late would be seen as well.
    for (int i = 0; i < 3; ++i) store.app.update();
    EXPECT_TRUE(joins.take(world).empty());
    // No timer may be left behind either, or a rejoin could still follow later.
    EXPECT_FALSE(world.has<calyra::auto_reconnect::AutoReconnectTimer>(store.client));
}

}  // namespace
