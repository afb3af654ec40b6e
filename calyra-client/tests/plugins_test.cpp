// The join plugin's connect failure, the task pools' thread counts and the
// session core's plugin group.
#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/task_pool.hpp"
#include "calyra-entity/plugin.hpp"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace calyra_client;
using namespace calyra_client::plugins;
using namespace std::chrono_literals;

TEST(TaskPools, ThreadCountsByProcessors) {
    struct Case {
        std::size_t processors, io, async_compute, compute;
    };
    for (const Case& c :
         {Case{8, 2, 2, 4}, Case{1, 1, 1, 1}, Case{32, 4, 4, 24}, Case{0, 1, 1, 1}}) {
        const auto t = task_pool::pool_threads(c.processors);
        EXPECT_EQ(t.io, c.io) << c.processors;
        EXPECT_EQ(t.async_compute, c.async_compute) << c.processors;
        EXPECT_EQ(t.compute, c.compute) << c.processors;
    }
}

// Work posted to a pool's local queue, from any thread, runs on the thread
// that passes the store, 100 handlers of each pool per pass.
TEST(TaskPools, LocalQueuesAdvanceAHundredStepsAPass) {
    platform::ecs::App app;
    app.add_plugins(task_pool::TaskPoolPlugin{});
    auto& world = app.world();
    const auto io = world.resource<platform::rt::IoTaskPool>()->local_executor();
    const auto compute = world.resource<platform::rt::ComputeTaskPool>()->local_executor();
    std::atomic<int> io_runs = 0, compute_runs = 0, elsewhere = 0;
    const auto here = std::this_thread::get_id();
    auto count = [&](std::atomic<int>& n) {
        return [&, here] {
            if (std::this_thread::get_id() != here) ++elsewhere;
            ++n;
        };
    };
    std::thread poster([&] {
        for (int i = 0; i < 150; ++i) asio::post(io, count(io_runs));
    });
    poster.join();
    asio::post(compute, count(compute_runs));
    // The pool's own threads have run work posted after ours, and ours is
    // still waiting for a pass.
    std::promise<void> workers_ran;
    asio::post(world.resource<platform::rt::IoTaskPool>()->executor(),
               [&workers_ran] { workers_ran.set_value(); });
    workers_ran.get_future().wait();
    EXPECT_EQ(io_runs, 0);
    app.update();
    EXPECT_EQ(io_runs, 100);
    EXPECT_EQ(compute_runs, 1);
    app.update();
    EXPECT_EQ(io_runs, 150);
    // An emptied queue takes new work on the next pass.
    asio::post(io, count(io_runs));
    app.update();
    EXPECT_EQ(io_runs, 151);
    EXPECT_EQ(elsewhere, 0);
}

// The group's members in the order they are built, the same each time;
// the tick plugin does both the tick counter's and the tick end's work.
TEST(DefaultPlugins, BuildsTheSameMembersInOrderEachTime) {
    const std::vector<std::string> want = {
        "calyra_client::client::AmbiguityLoggerPlugin",
        "calyra_client::plugins::packet::PacketPlugin",
        "calyra_client::client::CalyraPlugin",
        "calyra_entity::plugin::EntityPlugin",
        "calyra_physics::PhysicsPlugin",
        "calyra_client::plugins::task_pool::TaskPoolPlugin",
        "calyra_client::plugins::inventory::InventoryPlugin",
        "calyra_client::plugins::client_chat::ChatPlugin",
        "calyra_client::plugins::disconnect::DisconnectPlugin",
        "calyra_client::plugins::movement::MovementPlugin",
        "calyra_client::plugins::interact::InteractPlugin",
        "calyra_client::plugins::respawn::RespawnPlugin",
        "calyra_client::plugins::mining::MiningPlugin",
        "calyra_client::plugins::attack::AttackPlugin",
        "calyra_client::plugins::chunks::ChunksPlugin",
        "calyra_client::plugins::block_update::BlockUpdatePlugin",
        "calyra_client::plugins::tick::TickPlugin",
        "calyra_client::plugins::loading::PlayerLoadedPlugin",
        "calyra_client::plugins::brand::BrandPlugin",
        "calyra_client::plugins::client_information::ClientInformationPlugin",
        "calyra_client::plugins::pong::PongPlugin",
        "calyra_client::plugins::connection::ConnectionPlugin",
        "calyra_client::plugins::login::LoginPlugin",
        "calyra_client::plugins::join::JoinPlugin",
        "calyra_client::plugins::cookies::CookiesPlugin",
    };
    const auto first = DefaultPlugins{}.build();
    EXPECT_EQ(first.group_name(), "calyra_client::plugins::DefaultPlugins");
    EXPECT_EQ(first.names(), want);
    EXPECT_EQ(DefaultPlugins{}.build().names(), want);
}

// A connect to a port where nothing listens: one failure event for the
// entity, which keeps its join-time components but not the task.
TEST(JoinPlugin, RefusedConnectGivesOneFailureAndKeepsTheAccount) {
    std::uint16_t port = 0;
    {
        asio::io_context io;
        asio::ip::tcp::acceptor a(io, platform::rt::to_asio(platform::rt::loopback(0)));
        port = a.local_endpoint().port();
    }
    platform::ecs::App app;
    app.add_plugins(DefaultPlugins{});
    ConnectOpts opts{"oyun.example", 25565, platform::rt::loopback(port)};
    const Account account{"abc", crypto::offline_uuid("abc")};
    auto [reply, replies] = platform::rt::channel<platform::ecs::Entity>();
    app.world().write_message(join::StartJoinServerEvent{opts, account, reply});

    platform::ecs::SystemState<platform::ecs::MessageReader<join::ConnectionFailedEvent>> failures(
        app.world());
    std::vector<platform::ecs::Entity> failed;
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (failed.empty() && std::chrono::steady_clock::now() < give_up) {
        app.update();
        (void)failures.run(app.world(),
                           [&](platform::ecs::MessageReader<join::ConnectionFailedEvent> r) {
                               for (const auto& f : r.read()) failed.push_back(f.entity);
                           });
        std::this_thread::sleep_for(2ms);
    }
    for (int i = 0; i < 3; ++i) {
        app.update();
        (void)failures.run(app.world(),
                           [&](platform::ecs::MessageReader<join::ConnectionFailedEvent> r) {
                               for (const auto& f : r.read()) failed.push_back(f.entity);
                           });
    }
    ASSERT_EQ(failed.size(), 1u);
    const auto& w = app.world();
    const auto* index = w.resource<calyra_entity::plugin::indexing::EntityUuidIndex>();
    ASSERT_TRUE(index && index->entity_by_uuid.count(account.uuid));
    const auto e = index->entity_by_uuid.at(account.uuid);
    EXPECT_EQ(failed[0], e);
    EXPECT_TRUE(w.has<Account>(e));
    EXPECT_TRUE(w.has<ConnectOpts>(e));
    EXPECT_FALSE(w.has<join::CreateConnectionTask>(e));
    EXPECT_FALSE(w.has<RawConnection>(e));
    // The caller was told the entity when the join was taken up.
    EXPECT_EQ(replies.try_recv().second, std::optional(e));

    // A client that is still connected is told its entity and left alone.
    app.world().insert(e, RawConnection::detached(ConnectionState::Game));
    app.world().write_message(join::StartJoinServerEvent{opts, account, reply});
    app.update();
    EXPECT_EQ(replies.try_recv().second, std::optional(e));
    EXPECT_FALSE(app.world().has<join::CreateConnectionTask>(e));
    EXPECT_EQ(app.world().get<RawConnection>(e)->state(), ConnectionState::Game);
}

}  // namespace
