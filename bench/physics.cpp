// Shape queries of the movement code and the build of the shape store.
#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/clip.hpp"
#include "calyra-physics/collision/gather.hpp"
#include "calyra-physics/collision/join.hpp"
#include "calyra-physics/collision/movement.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-physics/fluids/fluids.hpp"
#include "calyra-physics/travel/travel.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "registries/generated/block_kinds.hpp"

#include "bench/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

using namespace calyra_physics::collision;

namespace {

// Allocations per iteration of the loop that ran since `before`.
void count_allocations(benchmark::State& st, std::int64_t before) {
    st.counters["allocs"] = benchmark::Counter(double(bench_allocations::calls.load() - before),
                                               benchmark::Counter::kAvgIterations);
}

BlockState block(std::string_view kind, std::string_view prop = {}, std::string_view value = {}) {
    const auto k = registries::registry_from_key<registries::BlockKind>(kind);
    auto def = blocks::block_state_definition(blocks::block_kind_default_state(*k)).clone_box();
    if (!prop.empty()) (void)def.set_property(prop, value);
    return def.as_block_state();
}

BlockState stairs_state() {
    return block("oak_stairs", "shape", "inner_left");
}

// A 16-block cube of blocks at the origin; air elsewhere.
class CubeWorld : public BlockSource {
public:
    void set(int x, int y, int z, BlockState s) { cells_[index(x, y, z)] = s; }
    std::optional<BlockState> block_state(const BlockPos& p) const override {
        if (p.x < 0 || p.y < 0 || p.z < 0 || p.x >= 16 || p.y >= 16 || p.z >= 16)
            return BlockState();
        return cells_[index(p.x, p.y, p.z)];
    }

private:
    static std::size_t index(int x, int y, int z) { return std::size_t((y * 16 + z) * 16 + x); }
    std::array<BlockState, 4096> cells_{};
};

// The first lookup of every state's two shapes in a fresh process, which
// builds each stored shape once; registered first so that nothing has built
// a shape before it.
void BM_ColdStoreFirstLookups(benchmark::State& st) {
    for (auto _ : st) {
        for (std::uint32_t id = 0; id < blocks::BLOCK_STATE_COUNT; ++id) {
            const BlockState s = *BlockState::from_id(id);
            benchmark::DoNotOptimize(&block_collision_shape(s));
            benchmark::DoNotOptimize(&block_outline_shape(s));
        }
    }
    st.counters["built"] = double(built_shape_count());
}
BENCHMARK(BM_ColdStoreFirstLookups)->Iterations(1)->Unit(benchmark::kMillisecond);

// A player-sized box moved into the block's frame, as the gathering of block
// collisions tests it against each candidate block: one that the bounds
// alone reject, one that meets the shape, one inside the bounds but in the
// notch of a corner stairs block.
void BM_ShapesIntersect(benchmark::State& st) {
    const CollisionShape& stairs = block_collision_shape(stairs_state());
    const double boxes[][6] = {
        {0.2, 1.2, 0.2, 0.8, 2.9, 0.8},
        {0.2, 0.3, 0.2, 0.8, 2.1, 0.8},
        {0.55, 0.6, 0.05, 0.95, 0.95, 0.45},
    };
    const auto& b = boxes[st.range(0)];
    const CollisionShape entity = shape_from_box(b[0], b[1], b[2], b[3], b[4], b[5]);
    const std::int64_t before = bench_allocations::calls.load();
    for (auto _ : st) benchmark::DoNotOptimize(shapes_intersect(stairs, entity));
    count_allocations(st, before);
}
BENCHMARK(BM_ShapesIntersect)->ArgName("case")->DenseRange(0, 2);

// Every builder of the store run once, as a first lookup of each shape would.
void BM_BuildAllStoredShapes(benchmark::State& st) {
    for (auto _ : st) {
        for (std::uint16_t n = 1; n < STORED_SHAPE_COUNT; ++n)
            benchmark::DoNotOptimize(build_stored_shape(n));
    }
}
BENCHMARK(BM_BuildAllStoredShapes)->Unit(benchmark::kMillisecond);

// A lookup of a built shape: a table read and an acquire load.
void BM_CollisionShapeLookup(benchmark::State& st) {
    std::uint32_t id = 0;
    for (auto _ : st) {
        benchmark::DoNotOptimize(&block_collision_shape(*BlockState::from_id(id)));
        id = (id + 7919) % blocks::BLOCK_STATE_COUNT;
    }
}
BENCHMARK(BM_CollisionShapeLookup);

// The block pick of a player: 5 blocks of air, then the face of a stone.
void BM_WorldClip(benchmark::State& st) {
    CubeWorld world;
    world.set(8, 4, 8, block("stone"));
    const ClipRequest request{
        {3.5, 4.6, 8.3}, {9.5, 4.4, 8.6}, ClipShapeMode::Outline, ClipFluidMode::NoFluid};
    const std::int64_t before = bench_allocations::calls.load();
    for (auto _ : st) benchmark::DoNotOptimize(world_clip(world, request));
    count_allocations(st, before);
}
BENCHMARK(BM_WorldClip);

// The shapes around a player standing among slabs, stairs and walls.
void BM_GatherBlockShapes(benchmark::State& st) {
    CubeWorld world;
    const BlockState floor[] = {block("oak_slab"), stairs_state(),
                                block("cobblestone_wall", "up", "true"), block("stone")};
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) world.set(x, 3, z, floor[(x + 3 * z) % 4]);
    const Aabb player{7.2, 3.5, 7.2, 7.8, 5.3, 7.8};
    benchmark::DoNotOptimize(gather_block_shapes(world, player));
    const std::int64_t before = bench_allocations::calls.load();
    for (auto _ : st) benchmark::DoNotOptimize(gather_block_shapes(world, player));
    count_allocations(st, before);
}
BENCHMARK(BM_GatherBlockShapes);

// One player's travel step, as the game tick runs it, in a world of real
// columns: walking on a flat floor, walking into a field of slabs, stairs,
// fences and carpets that it keeps stepping on and bumping into, and
// swimming in a pool. The player is put back to the same place and velocity
// before each step, so every iteration does the same work.
class TravelBench {
public:
    enum class Ground { Flat, Partial, Water };

    explicit TravelBench(Ground ground) : store_(64, 0) {
        for (int cx = -1; cx <= 1; ++cx)
            for (int cz = -1; cz <= 1; ++cz) load({cx, cz});
        if (ground == Ground::Partial) {
            const BlockState kinds[] = {block("oak_slab"), stairs_state(), block("oak_fence"),
                                        block("white_carpet"), block("cobblestone_wall")};
            int n = 0;
            for (int x = 4; x <= 12; ++x)
                for (int z = 4; z <= 12; ++z)
                    if ((x + z) % 2 == 0) set({x, 16, z}, kinds[n++ % 5]);
        }
        if (ground == Ground::Water) {
            for (int x = 4; x <= 12; ++x)
                for (int z = 4; z <= 12; ++z)
                    for (int y = 16; y <= 17; ++y) set({x, y, z}, block("water"));
        }
        physics_.in_water = ground == Ground::Water;
        ctx_.position = &position_;
        ctx_.physics = &physics_;
        ctx_.world = &view_;
        ctx_.boxes = &boxes_;
        ctx_.attributes = &attributes_;
        ctx_.effects = &effects_;
        ctx_.speed = 0.1f;
        ctx_.y_rot = 30;
    }

    void step() {
        position_ = {8.5, 16, 8.5};
        physics_.bounding_box = {8.2, 16, 8.2, 8.8, 17.8, 8.8};
        physics_.velocity = {0.08, -0.0784000015258789, 0.12};
        physics_.on_ground = true;
        physics_.forward_input = 1;
        physics_.strafe_input = 0.3f;
        calyra_physics::travel::travel_entity(ctx_, nullptr);
        benchmark::DoNotOptimize(position_);
    }

private:
    struct NoEntities final : calyra_physics::collision::EntityBoxes {
        bool collidable(platform::ecs::Entity) const override { return false; }
        std::optional<calyra_core::Aabb> last_box(platform::ecs::Entity) const override {
            return std::nullopt;
        }
    };

    void load(calyra_world::ChunkPos pos) {
        calyra_world::testing::Bytes bytes;
        for (int k = 0; k < 4; ++k)
            calyra_world::testing::write_uniform_section(bytes, k == 0 ? block("stone").id() : 0,
                                                         1);
        calyra_buf::Cursor cur(bytes);
        (void)calyra_world::view_grid_load_chunk(grid_, pos, cur, {}, store_);
    }
    void set(BlockPos pos, BlockState s) { (void)store_.set_block_state(pos, s); }

    calyra_world::WeakChunkStore store_;
    calyra_world::ViewChunkGrid grid_ = calyra_world::new_view_chunk_grid(2);
    ChunkStoreBlocks blocks_{store_};
    calyra_physics::collision::entity_collisions::EntitiesByChunk index_;
    calyra_physics::collision::WorldView view_{blocks_, &index_, 0};
    NoEntities boxes_;
    calyra_entity::Physics physics_;
    calyra_core::Vec3 position_;
    calyra_entity::Attributes attributes_;
    calyra_entity::ActiveEffects effects_;
    calyra_physics::collision::MoveContext ctx_;
};

void BM_TravelTick(benchmark::State& st) {
    TravelBench bench(TravelBench::Ground(st.range(0)));
    bench.step();  // builds the shapes that the step meets
    const std::int64_t before = bench_allocations::calls.load();
    for (auto _ : st) bench.step();
    count_allocations(st, before);
}
// 0: flat floor, 1: among partial blocks, 2: in water.
BENCHMARK(BM_TravelTick)->ArgName("ground")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
