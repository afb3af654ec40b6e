// The local player's per-pass hit result among many entities, and one
// movement-send pass of the game tick.
#include "calyra-client/gameplay/gameplay.hpp"
#include "calyra-client/plugins/interact/pick.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "registries/generated/block_kinds.hpp"

#include <benchmark/benchmark.h>

namespace {

using calyra_core::Vec3;
using platform::ecs::Entity;
namespace gp = calyra_client::plugins;

// World and entity storage shared by both benchmarks. The constructor builds a flat floor, and
// each benchmark then spawns its own player and adds the plugins it needs. The world starts at y 0
// and is 64 blocks high, so a column takes four 16-block sections. The lowest one is stone, which
// puts the floor's top at y 16, the height at which the benchmarks spawn their entities.
struct Store {
    platform::ecs::App app;
    calyra_core::RegistryHolder holder;
    calyra_world::SharedWorldRef world;
    calyra_world::ViewChunkGrid grid = calyra_world::new_view_chunk_grid(4);
    Entity player;

    Store() {
        app.insert_resource(calyra_world::Worlds{});
        app.add_plugins(calyra_entity::plugin::EntityPlugin{});
        world =
            calyra_world::worlds_get_or_insert(*app.world().resource_mut<calyra_world::Worlds>(),
                                               calyra_world::WorldName("overworld"), 64, 0, holder);
        const std::uint32_t stone =
            blocks::block_kind_default_state(registries::BlockKind::Stone).id();
        // Loads 25 columns around the origin, covering blocks -32 to 47 on both axes, so x and z
        // of 8.5 lie in the middle column with ground well past any reach used here.
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 2; ++z) {
                calyra_world::testing::Bytes bytes;
                // The section count must match the world height given above, 4 x 16 = 64, as the
                // loader reads the bytes in order from the bottom up.
                for (int k = 0; k < 4; ++k)
                    calyra_world::testing::write_uniform_section(bytes, k == 0 ? stone : 0, 1);
                calyra_buf::Cursor cur(bytes);
                auto w = world->write();
                (void)calyra_world::view_grid_load_chunk(grid, {x, z}, cur, {}, *w->chunk_store);
            }
    }
    // The id's two low bytes go into the uuid, so entities stay distinct for ids up to 65535. Id
    // 258, for instance, gives bytes 2 and 1. Ids must not repeat within a Store.
    Entity spawn(registries::EntityKind kind, Vec3 at, std::int32_t id) {
        calyra_buf::Uuid uuid;
        uuid.bytes[0] = static_cast<std::uint8_t>(id);
        uuid.bytes[1] = static_cast<std::uint8_t>(id >> 8);
        return app.world().spawn(
            calyra_entity::new_entity_physics(uuid, at, kind, calyra_world::WorldName("overworld")),
            calyra_core::MinecraftEntityId{id});
    }
    // The trackers are cleared last, after the schedules that may still need to see what changed.
    void pass(bool tick = false) {
        app.world().run_schedule(platform::ecs::Main);
        if (tick) app.world().run_schedule(calyra_entity::GameTick);
        app.world().clear_trackers();
    }
};

// 1,000 zombies within the player's reach, the nearest in view.
void BM_PickAmongAThousandEntities(benchmark::State& state) {
    Store s;
    s.player = s.spawn(registries::EntityKind::Player, Vec3{8.5, 16, 8.5}, 1);
    // Ids start at 2 because the player holds 1. The angle grows by 0.37 radians, so 17 steps make
    // about one turn, while the distance cycles from 1.5 to 4.4 in 30 steps. Zombie 0 has angle 0
    // and stands at z 10.0, straight along positive z from the player.
    for (int i = 0; i < 1000; ++i) {
        const double angle = i * 0.37;
        const double r = 1.5 + (i % 30) * 0.1;
        s.app.world().insert(
            s.spawn(registries::EntityKind::Zombie,
                    Vec3{8.5 + r * std::sin(angle), 16, 8.5 + r * std::cos(angle)}, i + 2),
            calyra_entity::metadata::AbstractLiving{});
    }
    // Run before the timed loop, so that the schedule's work on newly spawned entities stays out
    // of the measurement.
    s.pass();
    s.pass();
    // Taken after the passes and held across the whole loop, which keeps locking out of the
    // timing.
    auto guard = s.world->read();
    platform::ecs::SystemState<gp::interact::pick::PickableQuery,
                               gp::interact::pick::EntityBoxQuery>
        params(s.app.world(), "bench");
    (void)params.run(s.app.world(), [&](gp::interact::pick::PickableQuery pickable,
                                        gp::interact::pick::EntityBoxQuery boxes) {
        // The target list is built once, so the loop times the pick against a ready list and not
        // the gathering of it.
        const auto targets = gp::interact::pick::pick_targets(pickable, boxes);
        const auto& physics = *s.app.world().get<calyra_entity::Physics>(s.player);
        // The look and the boxes stay the same, so every iteration repeats one pick. The start
        // point at y 17.62 is 1.62 above the feet.
        for (auto _ : state)
            benchmark::DoNotOptimize(gp::interact::pick::pick(
                s.player, physics.bounding_box, *guard, targets, calyra_entity::LookDirection{},
                Vec3{8.5, 17.62, 8.5}, 3.0, 4.5));
    });
}
BENCHMARK(BM_PickAmongAThousandEntities);

struct Sink {
    std::size_t count = 0;
};
// Packet events end here and no network takes part. The Sink resource has to be inserted before
// the first event fires, since the observer asks for it.
void count_packet(platform::ecs::On<calyra_client::gameplay::SendGamePacketEvent>,
                  platform::ecs::ResMut<Sink> sink) {
    ++sink->count;
}

// One game tick of the movement systems with the physics step for a walking
// player that reports its position.
void BM_MovementSendPass(benchmark::State& state) {
    Store s;
    s.app.add_plugins(calyra_physics::PhysicsPlugin{});
    s.app.add_plugins(gp::movement::MovementPlugin{});
    s.app.insert_resource(Sink{});
    s.app.add_observer(platform::ecs::sys<&count_packet>);
    s.player = s.spawn(registries::EntityKind::Player, Vec3{8.5, 16, 8.5}, 1);
    // Spawning gives the physics bundle and the id, so the local player's further state is put on
    // by hand.
    s.app.world().insert(s.player, calyra_entity::LocalEntity{}, calyra_entity::HasClientLoaded{},
                         calyra_entity::metadata::Sprinting{}, calyra_entity::PlayerAbilities{},
                         calyra_entity::metadata::FallFlying{}, calyra_entity::data::Pose::Standing,
                         calyra_entity::inventory::Inventory{}, calyra_core::GameMode::Survival);
    // Commands are recorded into the queue and reach the entity when it is applied, so the apply
    // has to come before the loop, which reads the player's components.
    platform::ecs::CommandQueue queue;
    platform::ecs::Commands commands(&queue, &s.app.world());
    auto entity = commands.entity(s.player);
    calyra_client::gameplay::insert_gameplay_state(entity);
    queue.apply(s.app.world());
    float yaw = 0;
    for (auto _ : state) {
        // Walk in circles, so that every tick has a position and a look to send.
        s.app.world().get_mut<gp::movement::ClientMovementState>(s.player).value()->direction =
            gp::movement::MoveDirection::Forward;
        // The yaw is raised before it is stored: the first tick looks at 3 degrees, the second at
        // 6, and 120 ticks make a full turn.
        s.app.world().get_mut<calyra_entity::LookDirection>(s.player).value()->y_rot = yaw += 3;
        // Putting the player back at the start of each tick keeps it over the loaded columns
        // however many iterations run. Its height is left to the physics.
        s.app.world().get_mut<calyra_entity::Position>(s.player).value()->x = 8.5;
        s.app.world().get_mut<calyra_entity::Position>(s.player).value()->z = 8.5;
        s.app.world().run_schedule(calyra_entity::GameTick);
        s.app.world().clear_trackers();
    }
}
BENCHMARK(BM_MovementSendPass);

}  // namespace

BENCHMARK_MAIN();
