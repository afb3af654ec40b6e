// Speed of the world model: one block read from a section at several widths,
// reading whole columns into a joining client's grid, block lookups through
// a world's store from one and from four threads, and one pass of the entity
// plugin (update and game tick) over 1,000 entities.
#include "calyra-entity/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "registries/generated/block_kinds.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace calyra_world;
using blocks::BlockState;

// 4096 states drawn from `distinct` ids, written at the width.
PalettedContainer container_at(std::uint8_t bits, std::uint32_t distinct) {
    // Seeded by the width, so each run of a given width reads the same states.
    std::mt19937 rng(bits);
    std::vector<std::uint32_t> states(4096);
    // Ids run from 1 to `distinct`, and 0 is never drawn: at 4 bits, with 16 ids, they are 1 to
    // 16.
    for (auto& s : states) s = 1 + static_cast<std::uint32_t>(rng()) % distinct;
    testing::Bytes bytes;
    testing::write_container(bytes, states, bits, bits >= 9);
    calyra_buf::Cursor c(bytes);
    return *read_block_state_container(c);
}

void BM_BlockGet(benchmark::State& state) {
    const auto bits = static_cast<std::uint8_t>(state.range(0));
    // Widths of 4 and 8 bits get as many ids as they can number, 16 and 256. From 9 up it is
    // 3,000, the same bound at which container_at changes its last argument.
    const PalettedContainer c = container_at(bits, bits >= 9 ? 3000 : (1u << bits));
    std::uint32_t sum = 0;
    for (auto _ : state) {
        // Visits each of the 4096 cells once by splitting i into three 4-bit coordinates, the
        // second taking the top bits. For i = 291 they are 3, 1 and 2.
        for (std::uint32_t i = 0; i < 4096; ++i)
            sum += palette_container_get(
                       c, {static_cast<std::uint8_t>(i & 15), static_cast<std::uint8_t>(i >> 8),
                           static_cast<std::uint8_t>((i >> 4) & 15)})
                       .id();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_BlockGet)->Arg(4)->Arg(8)->Arg(15);

std::vector<HeightmapData> overworld_heightmaps() {
    return {{1, std::vector<std::uint64_t>(37, 0)}, {4, std::vector<std::uint64_t>(37, 0)}};
}

// A client joins: 441 columns (radius 10) read into its grid and the world.
void BM_ColumnReadJoin(benchmark::State& state) {
    const testing::Bytes bytes = testing::overworld_column();
    const auto maps = overworld_heightmaps();
    for (auto _ : state) {
        // Store and grid are new in every iteration, as a join starts with none, so making and
        // destroying them is part of the time.
        WeakChunkStore store(384, -64);
        ViewChunkGrid grid = new_view_chunk_grid(10);
        for (std::int32_t x = -10; x <= 10; ++x)
            for (std::int32_t z = -10; z <= 10; ++z) {
                // Reading moves the cursor on, so each column starts a fresh one over the same
                // bytes.
                calyra_buf::Cursor c(bytes);
                if (!view_grid_load_chunk(grid, {x, z}, c, maps, store))
                    state.SkipWithError("read failed");
            }
        benchmark::DoNotOptimize(grid.slots.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 441);
}
BENCHMARK(BM_ColumnReadJoin)->Unit(benchmark::kMillisecond);

// The 441 columns of radius 10 around the origin, into the world and the grid.
void load_around_origin(const SharedWorldRef& world, ViewChunkGrid& grid) {
    // One column's bytes serve all 441 places. The write guard is held over the whole loop and
    // released on return, before the callers start measuring. No heightmaps are passed here,
    // unlike in the join above.
    const testing::Bytes bytes = testing::overworld_column();
    auto w = world->write();
    for (std::int32_t x = -10; x <= 10; ++x)
        for (std::int32_t z = -10; z <= 10; ++z) {
            calyra_buf::Cursor c(bytes);
            (void)view_grid_load_chunk(grid, {x, z}, c, {}, *w->chunk_store);
        }
}

// The member order matters: `world` is made from `worlds` and `holder`, and the constructor's body
// needs both `world` and `grid`, so the two sources must be declared first.
struct SharedWorldBench {
    Worlds worlds;
    calyra_core::RegistryHolder holder;
    SharedWorldRef world = worlds_get_or_insert(worlds, WorldName("overworld"), 384, -64, holder);
    ViewChunkGrid grid = new_view_chunk_grid(10);
    SharedWorldBench() { load_around_origin(world, grid); }
};

void BM_BlockStateAt(benchmark::State& state) {
    // A function's static is built by the first thread to arrive while the others wait, so all
    // threads and both args look into one world.
    static SharedWorldBench shared;
    // Seeded by thread, so that the four threads ask for different positions, and the same ones in
    // every run.
    std::mt19937 rng(static_cast<unsigned>(state.thread_index()));
    // Arg 0: positions scattered over the 441 columns; arg 1: as physics
    // asks, the 64 blocks around each of 16 entities spread over the world.
    std::vector<calyra_core::BlockPos> positions;
    // Gives lo up to lo + n - 1: spread(320, -160) lies in -160 to 159, inside the loaded columns,
    // which reach from -160 to 175.
    auto spread = [&](std::uint32_t n, std::int32_t lo) {
        return static_cast<std::int32_t>(rng() % n) + lo;
    };
    if (state.range(0) == 0) {
        for (int i = 0; i < 1024; ++i)
            positions.push_back({spread(320, -160), spread(200, -64), spread(320, -160)});
    } else {
        // 16 entities of 64 blocks make 1,024 positions, as many as arg 0 has and as the item
        // count below assumes.
        for (int e = 0; e < 16; ++e) {
            const calyra_core::BlockPos at{spread(300, -150), spread(160, -60), spread(300, -150)};
            // Walks a cube of 4 by 4 by 4 from `at`: i = 27 gives the offset (3, 2, 1).
            for (std::int32_t i = 0; i < 64; ++i)
                positions.push_back({at.x + (i & 3), at.y + ((i >> 2) & 3), at.z + (i >> 4)});
        }
    }
    std::uint32_t sum = 0;
    for (auto _ : state) {
        // The read guard is taken once for 1,024 lookups, so its cost is spread thin over them. A
        // position without a state counts as the default BlockState.
        auto w = shared.world->read();
        for (const auto& p : positions)
            sum += w->chunk_store->block_state_at(p).value_or(BlockState()).id();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_BlockStateAt)->Arg(0)->Arg(1)->Threads(1)->Threads(4)->UseRealTime();

void BM_EntityPluginPass(benchmark::State& state) {
    using namespace calyra_entity;
    platform::ecs::App app;
    // Has to be in the app before worlds_get_or_insert below, which works on this resource.
    app.insert_resource(Worlds{});
    app.add_plugins(plugin::EntityPlugin{});
    calyra_core::RegistryHolder holder;
    auto world = worlds_get_or_insert(*app.world().resource_mut<Worlds>(), WorldName("overworld"),
                                      384, -64, holder);
    ViewChunkGrid grid = new_view_chunk_grid(10);
    load_around_origin(world, grid);
    // Stands for the client's own player; every entity below names it in LoadedBy.
    const auto local = app.world().spawn(plugin::indexing::EntityIdIndex{}, LocalEntity{});
    std::vector<platform::ecs::Entity> entities;
    for (int i = 0; i < 1000; ++i) {
        calyra_buf::Uuid u;
        // The two low bytes of i keep the 1,000 ids distinct: 700 becomes 188 and 2.
        u.bytes[0] = static_cast<std::uint8_t>(i);
        u.bytes[1] = static_cast<std::uint8_t>(i >> 8);
        // x runs from -150 to 149 and z from -125 to 124, all above loaded columns. The division
        // is a whole-number one, so four entities in a row share a z.
        const Vec3 at{static_cast<double>(i % 300) - 150.0, 100.0,
                      static_cast<double>(i / 4) - 125.0};
        const auto kind = i % 2 ? registries::EntityKind::Zombie : registries::EntityKind::Player;
        entities.push_back(app.world().spawn(
            new_entity_physics(u, at, kind, WorldName("overworld")), MinecraftEntityId{i},
            metadata::AbstractLiving{}, data::Pose::Standing, plugin::LoadedBy{{local}}));
    }
    // One untimed pass takes the work that newly spawned entities cause, and clearing the trackers
    // keeps their marks out of the first measured pass.
    app.world().run_schedule(platform::ecs::Main);
    app.world().run_schedule(GameTick);
    app.world().clear_trackers();
    // Even steps add 0.3 and odd ones take it back, so the pushes cancel out over two passes and
    // do not carry the entities away, however many iterations run.
    int step = 0;
    for (auto _ : state) {
        // Every entity moves a little, a few across a chunk border.
        for (auto e : entities)
            static_cast<Vec3&>(*app.world().get_mut<Position>(e).value()).x +=
                (step % 2 ? -0.3 : 0.3);
        ++step;
        app.world().run_schedule(platform::ecs::Main);
        app.world().run_schedule(GameTick);
        app.world().clear_trackers();
    }
}
BENCHMARK(BM_EntityPluginPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
