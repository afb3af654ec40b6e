// The bot plugins in a headless client against the scripted server: a walk
// to a goal behind a wall, and a rejoin after a kick.

#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra/auto_reconnect/auto_reconnect.hpp"
#include "calyra/bot/bot.hpp"
#include "calyra/pathfinder/pathfinder.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using calyra_client::Session;
using calyra_client::SessionOptions;
using calyra_client::testing::GameServer;
using quenk_testing::RecordEntry;

// A headless client with the bot plugins joined to `server`.
std::optional<Session> join(platform::rt::Runtime& rt, const GameServer& server) {
    SessionOptions o;
    o.name = "Gezgin";
    o.connect.server_host = "127.0.0.1";
    o.connect.server_port = server.port();
    o.connect.address = platform::rt::loopback(server.port());
    o.add_plugins = [](platform::ecs::App& app) {
        app.add_plugins(calyra::bot::DefaultBotPlugins{});
    };
    auto s = Session::join(rt, o);
    if (!s) {
        ADD_FAILURE() << s.error().display();
        return std::nullopt;
    }
    return std::move(*s);
}

// Passes at the network loop's pace, with a game tick every third, until
// `done` or the time is up; unlike Session::run_until it goes on after the
// session's end, so a rejoin can happen.
template <class F>
bool drive(Session& s, std::chrono::milliseconds limit, F&& done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int pass = 0; std::chrono::steady_clock::now() < end; ++pass) {
        if (done()) return true;
        s.read_packets();
        if (pass % 3 == 0) s.game_tick();
        std::this_thread::sleep_for(16ms);
    }
    return done();
}

std::optional<blocks::BlockState> block_at(const Session& s, calyra_core::BlockPos pos) {
    const auto& holder = s.world();
    if (!holder.shared) return std::nullopt;
    return holder.shared->read()->chunk_store->block_state_at(pos);
}

double number(const RecordEntry& e, std::string_view key) {
    const auto* v = e.value().find(key);
    const auto d = v != nullptr ? v->as_double() : std::nullopt;
    return d ? *d : -1e9;
}

TEST(BotsAgainstServer, WalksRoundAWallToAGoalTwentyBlocksAway) {
    // Spawn at (8.5, 0, 8.5); the wall stands across x 2..14 at z = 16.
    GameServer server({"--wall", "2,14,16,2", "--keep-alive", "0.5", "--play-seconds", "50"});
    ASSERT_NE(server.port(), 0);
    platform::rt::Runtime rt;
    auto session = join(rt, server);
    ASSERT_TRUE(session);
    const auto stone = blocks::block_kind_default_state(registries::BlockKind::Stone);
    // The server's position comes after the columns and the wall: a search
    // before it would start where the player stood in the first column.
    const auto ready = [&] {
        return session->placed() && session->stats().teleports_accepted > 0 &&
               block_at(*session, {8, 1, 16}) == stone;
    };
    session->run_until(20s, ready);
    ASSERT_TRUE(ready());

    namespace pf = calyra::pathfinder;
    auto& world = session->app().world();
    platform::ecs::SystemState<platform::ecs::MessageReader<pf::PathEndedEvent>> ends(world);
    const calyra_core::BlockPos goal{8, 0, 28};
    world.write_message(pf::GotoEvent{session->client(), pf::BlockGoal{goal}});
    std::optional<pf::PathEnd> end;
    session->run_until(40s, [&] {
        (void)ends.run(world, [&](platform::ecs::MessageReader<pf::PathEndedEvent> r) {
            for (const auto& e : r.read())
                if (e.entity == session->client()) end = e.end;
        });
        return end.has_value();
    });
    ASSERT_EQ(end, pf::PathEnd::GoalReached);
    EXPECT_EQ(pf::feet_block(session->position()), goal);

    // The server saw the walk: around the wall's end, never through it, to
    // the goal.
    session->run_for(300ms);
    std::vector<calyra_core::Vec3> seen;
    for (const RecordEntry& e : server.record())
        if (e.text("event") == "position")
            seen.push_back({number(e, "x"), number(e, "y"), number(e, "z")});
    ASSERT_FALSE(seen.empty());
    bool around = false;
    for (const auto& p : seen) {
        EXPECT_FALSE(p.x > 2 && p.x < 15 && p.z > 16 && p.z < 17) << p.x << " " << p.z;
        if (p.z > 15.5 && p.z < 17.5 && (p.x < 2 || p.x > 15)) around = true;
    }
    EXPECT_TRUE(around);
    EXPECT_EQ(pf::feet_block(seen.back()), goal);
}

TEST(BotsAgainstServer, RejoinsAfterAKickOnceTheDelayHasPassed) {
    GameServer server({"--misbehave", "kick", "--kick-after", "0.5", "--connections", "2",
                       "--keep-alive", "0.5"});
    ASSERT_NE(server.port(), 0);
    platform::rt::Runtime rt;
    auto session = join(rt, server);
    ASSERT_TRUE(session);
    auto& world = session->app().world();
    constexpr auto kDelay = 800ms;
    world.insert_resource(calyra::auto_reconnect::AutoReconnectDelay{kDelay, 10s});

    auto hellos = [&] {
        std::vector<double> at;
        for (const RecordEntry& e : server.record())
            if (e.text("event") == "hello") at.push_back(number(e, "t"));
        return at;
    };
    ASSERT_TRUE(drive(*session, 30s, [&] { return hellos().size() == 2 && session->placed(); }));
    EXPECT_EQ(session->disconnect_events(), 1u);

    const auto record = server.record();
    std::optional<double> kicked;
    for (const RecordEntry& e : record)
        if (e.text("event") == "kicked" && !kicked) kicked = number(e, "t");
    ASSERT_TRUE(kicked);
    const auto at = hellos();
    // The server's clock, in milliseconds: the rejoin came after the delay.
    EXPECT_GE(at[1] - *kicked, std::chrono::duration<double>(kDelay).count() - 0.001);
    for (const RecordEntry& e : record)
        if (e.text("event") == "hello") {
            EXPECT_EQ(e.text("name"), "Gezgin");
        }
}

}  // namespace
