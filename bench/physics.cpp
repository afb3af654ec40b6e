// Shape queries of the movement code and the build of the shape store.
#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/join.hpp"
#include "registries/generated/block_kinds.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace calyra_physics::collision;

namespace {

BlockState stairs_state() {
    const auto kind = registries::registry_from_key<registries::BlockKind>("oak_stairs");
    auto def = blocks::block_state_definition(blocks::block_kind_default_state(*kind)).clone_box();
    (void)def.set_property("shape", "inner_left");
    return def.as_block_state();
}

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
    for (auto _ : st) benchmark::DoNotOptimize(shapes_intersect(stairs, entity));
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

}  // namespace

BENCHMARK_MAIN();
