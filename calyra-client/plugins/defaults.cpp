/*
 * Splits the processor count among three task pools, ticks those pools from the Last schedule, and
 * lists the plugins of the client's default group. TaskPoolPlugin takes its sizes from
 * pool_threads and puts into the world the pools that are not there yet. The split runs in a fixed
 * order, io, async compute, compute, because each pool draws on what the earlier ones left.
 * DefaultPlugins names TaskPoolPlugin as one member among the rest.
 */
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/attack.hpp"
#include "calyra-client/plugins/block_update.hpp"
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/chunks.hpp"
#include "calyra-client/plugins/client_chat.hpp"
#include "calyra-client/plugins/client_information.hpp"
#include "calyra-client/plugins/connection/read.hpp"
#include "calyra-client/plugins/cookies.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/loading.hpp"
#include "calyra-client/plugins/login.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-client/plugins/pong.hpp"
#include "calyra-client/plugins/respawn.hpp"
#include "calyra-client/plugins/task_pool.hpp"
#include "calyra-client/plugins/tick.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"
#include "platform/rt/pool.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

namespace calyra_client::plugins::task_pool {

namespace {

// How one pool's thread count is found: `share` is a fraction of the whole total, not of what is
// left, and min and max bound the result.
struct PoolShare {
    std::size_t min;
    std::size_t max;
    float share;
};

constexpr PoolShare kIo{1, 4, 0.25f};
constexpr PoolShare kAsyncCompute{1, 4, 0.25f};
// A share of 1 asks for the whole total, so this pool ends up with whatever the two before it
// left, and with one thread if they left nothing.
constexpr PoolShare kCompute{1, SIZE_MAX, 1.0f};

// The pool's share of the total, never more than what is left, then held
// to the pool's own bounds; what it takes leaves the rest.
std::size_t take(const PoolShare& pool, std::size_t total, std::size_t& rest) {
    const auto wanted =
        static_cast<std::size_t>(std::round(pool.share * static_cast<float>(total)));
    // The bounds are applied after the cut to `rest`, so the minimum wins: with rest at 0 a pool
    // still gets 1 thread.
    const std::size_t n = std::clamp(std::min(wanted, rest), pool.min, pool.max);
    // n can be larger than rest because of the minimum, and an unsigned subtraction would then
    // wrap to a huge count.
    rest = rest > n ? rest - n : 0;
    return n;
}

}  // namespace

// With 8 processors io gets 2, async compute 2 and compute min(8, 4) = 4. With 32 the first two
// stop at their maximum of 4 and compute gets 24. With 1 each pool gets its minimum, three threads
// in all.
PoolThreads pool_threads(std::size_t processors) {
    // The standard library may report 0 processors when the count is unknown.
    const std::size_t total = std::max<std::size_t>(processors, 1);
    std::size_t rest = total;
    PoolThreads t;
    t.io = take(kIo, total, rest);
    t.async_compute = take(kAsyncCompute, total, rest);
    t.compute = take(kCompute, total, rest);
    return t;
}

void tick_global_task_pools(platform::ecs::Res<platform::rt::ComputeTaskPool> compute,
                            platform::ecs::Res<platform::rt::AsyncComputeTaskPool> async_compute,
                            platform::ecs::Res<platform::rt::IoTaskPool> io) {
    // Up to 100 ready handlers of each pool a pass; a pool found empty is
    // not asked again in the same pass.
    bool compute_ready = true;
    bool async_ready = true;
    bool io_ready = true;
    // The pools take turns, one call each a round, so a long queue in one does not hold up the
    // others. Work that reaches a pool after it was found empty waits for the next pass.
    for (int i = 0; i < 100 && (compute_ready || async_ready || io_ready); ++i) {
        if (compute_ready) compute_ready = compute->tick_local();
        if (async_ready) async_ready = async_compute->tick_local();
        if (io_ready) io_ready = io->tick_local();
    }
}

void TaskPoolPlugin::build(App& app) {
    const PoolThreads t = pool_threads(std::thread::hardware_concurrency());
    auto& world = app.world();
    // A pool inserted before this plugin is built is kept with its own size; the other pools are
    // still sized as if it had its computed share.
    if (!world.contains_resource<platform::rt::IoTaskPool>())
        world.insert_resource(platform::rt::IoTaskPool("quenk-io", t.io));
    if (!world.contains_resource<platform::rt::AsyncComputeTaskPool>())
        world.insert_resource(platform::rt::AsyncComputeTaskPool("quenk-async", t.async_compute));
    if (!world.contains_resource<platform::rt::ComputeTaskPool>())
        world.insert_resource(platform::rt::ComputeTaskPool("quenk-compute", t.compute));
    app.add_systems(platform::ecs::Last, platform::ecs::sys<&tick_global_task_pools>);
}

}  // namespace calyra_client::plugins::task_pool

namespace calyra_client::plugins {

platform::ecs::PluginGroupBuilder DefaultPlugins::build() {
    platform::ecs::PluginGroupBuilder group("calyra_client::plugins::DefaultPlugins");
    group.add(client::AmbiguityLoggerPlugin{})
        .add(packet::PacketPlugin{})
        .add(client::CalyraPlugin{})
        .add(calyra_entity::plugin::EntityPlugin{})
        .add(calyra_physics::PhysicsPlugin{})
        .add(task_pool::TaskPoolPlugin{})
        .add(inventory::InventoryPlugin{})
        .add(client_chat::ChatPlugin{})
        .add(disconnect::DisconnectPlugin{})
        .add(movement::MovementPlugin{})
        .add(interact::InteractPlugin{})
        .add(respawn::RespawnPlugin{})
        .add(mining::MiningPlugin{})
        .add(attack::AttackPlugin{})
        .add(chunks::ChunksPlugin{})
        .add(block_update::BlockUpdatePlugin{})
        .add(tick::TickPlugin{})
        .add(loading::PlayerLoadedPlugin{})
        .add(brand::BrandPlugin{})
        .add(client_information::ClientInformationPlugin{})
        .add(pong::PongPlugin{})
        .add(connection::ConnectionPlugin{})
        .add(login::LoginPlugin{})
        .add(join::JoinPlugin{})
        .add(cookies::CookiesPlugin{});
    return group;
}

}  // namespace calyra_client::plugins
