// Speed of the block-state lookups: an id from outside to its definition and
// one property of it, by name and through the flat tables, and a kind with
// property values back to its id. Each iteration walks all 32366 states; the
// figures are per state.
#include "blocks/block_definition.hpp"
#include "blocks/fluid.hpp"
#include "blocks/property_values.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace blocks;

namespace {

// Runs the lookup for every state id, as raw ids from outside arrive.
template <class Lookup>
void over_all_states(benchmark::State& state, Lookup lookup) {
    for (auto _ : state) {
        for (std::uint32_t id = 0; id < BLOCK_STATE_COUNT; ++id)
            lookup(BlockState::from_id_or_air(id));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * BLOCK_STATE_COUNT);
}

// From a raw id to the value text of one property, found by name.
void BM_FromIdGetPropertyByName(benchmark::State& state) {
    over_all_states(state, [](BlockState s) {
        benchmark::DoNotOptimize(block_state_definition(s).get_property("waterlogged"));
    });
}
BENCHMARK(BM_FromIdGetPropertyByName);

// From a raw id to the kind's behaviour record.
void BM_FromIdBehavior(benchmark::State& state) {
    over_all_states(state, [](BlockState s) {
        benchmark::DoNotOptimize(block_state_definition(s).behavior());
    });
}
BENCHMARK(BM_FromIdBehavior);

// The flat per-state tables the physics reads: fluid state and facing.
void BM_FromIdFluidAndFacing(benchmark::State& state) {
    over_all_states(state, [](BlockState s) {
        benchmark::DoNotOptimize(fluid_state_of_block_state(s));
        benchmark::DoNotOptimize(FACING_TABLE[s.id()]);
    });
}
BENCHMARK(BM_FromIdFluidAndFacing);

// A kind with property values to its state id.
void BM_KindWithPropertiesToId(benchmark::State& state) {
    std::vector<BlockDefinition> definitions;
    definitions.reserve(BLOCK_STATE_COUNT);
    for (std::uint32_t id = 0; id < BLOCK_STATE_COUNT; ++id) {
        definitions.push_back(block_state_definition(BlockState::from_id_or_air(id)).clone_box());
    }
    for (auto _ : state) {
        for (const BlockDefinition& d : definitions) benchmark::DoNotOptimize(d.as_block_state());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * BLOCK_STATE_COUNT);
}
BENCHMARK(BM_KindWithPropertiesToId);

// Setting a property by name and value text, then naming the state.
void BM_SetPropertyToId(benchmark::State& state) {
    BlockDefinition stairs = block_state_definition(BlockState::from_id_or_air(3907)).clone_box();
    const char* shapes[] = {"straight", "inner_left", "inner_right", "outer_left", "outer_right"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stairs.set_property("shape", shapes[i++ % 5]));
        benchmark::DoNotOptimize(stairs.as_block_state());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SetPropertyToId);

}  // namespace

BENCHMARK_MAIN();
