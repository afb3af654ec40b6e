// The entity-component runtime's hot paths: query iteration, a schedule pass,
// and spawning/despawning through commands.

#include "platform/ecs/ecs.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace platform::ecs;

struct Position {
    double x = 0, y = 0, z = 0;
};
// The non-zero defaults make every update change something: each pass moves a Position by 1, 2 and
// 3.
struct Velocity {
    double x = 1, y = 2, z = 3;
};
struct Acceleration {
    double x = 0, y = 0, z = 0;
};

constexpr int entity_count = 10'000;

void fill(World& w) {
    for (int i = 0; i < entity_count; ++i) w.spawn(Position{}, Velocity{}, Acceleration{});
}

void BM_QueryThreeComponents_ForEach(benchmark::State& state) {
    World w;
    fill(w);
    // Built once and reused, so the loop measures running the query and not setting it up.
    SystemState<Query<Mut<Position>, const Velocity&, const Acceleration&>> sys(w);
    for (auto _ : state) {
        (void)sys.run(w, [](Query<Mut<Position>, const Velocity&, const Acceleration&> q) {
            q.for_each([](Mut<Position> p, const Velocity& v, const Acceleration& a) {
                // The Mut wrapper is dereferenced once per entity; the three sums then go through
                // a plain reference.
                auto& pos = *p;
                pos.x += v.x + a.x;
                pos.y += v.y + a.y;
                pos.z += v.z + a.z;
            });
        });
        // Makes the compiler treat the component writes as observed, so it cannot remove them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
    // An inverted rate, which gives seconds per entity: a pass of 1 ms over 10,000 entities shows
    // as 100 ns.
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * entity_count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueryThreeComponents_ForEach);

void BM_QueryThreeComponents_RangeFor(benchmark::State& state) {
    World w;
    fill(w);
    SystemState<Query<Mut<Position>, const Velocity&, const Acceleration&>> sys(w);
    for (auto _ : state) {
        (void)sys.run(w, [](Query<Mut<Position>, const Velocity&, const Acceleration&> q) {
            // The same query and arithmetic as the for_each benchmark, so a difference between the
            // two rows comes from the way of iterating.
            for (auto [p, v, a] : q) {
                auto& pos = *p;
                pos.x += v.x + a.x;
                pos.y += v.y + a.y;
                pos.z += v.z + a.z;
            }
        });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * entity_count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueryThreeComponents_RangeFor);

void BM_QueryChangedFilter(benchmark::State& state) {
    World w;
    fill(w);
    SystemState<Query<const Position&, Changed<Position>>> sys(w);
    (void)sys.run(w, [](auto) {});  // everything seen once
    for (auto _ : state) {
        int n = 0;
        (void)sys.run(w, [&](Query<const Position&, Changed<Position>> q) {
            // Nothing in the loop writes a Position, so the time goes into the filter turning down
            // entities that have not changed since the previous run.
            q.for_each([&](const Position&) { ++n; });
        });
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
}
BENCHMARK(BM_QueryChangedFilter);

// Looks entities up one by one, as packet handlers do.
void BM_QueryGetByEntity(benchmark::State& state) {
    World w;
    std::vector<Entity> entities;
    // Keeps the handles in spawn order; the lookups below follow that order and not a random one.
    entities.reserve(entity_count);
    for (int i = 0; i < entity_count; ++i)
        entities.push_back(w.spawn(Position{}, Velocity{}, Acceleration{}));
    SystemState<Query<Mut<Position>, const Velocity&>> sys(w);
    for (auto _ : state) {
        (void)sys.run(w, [&](Query<Mut<Position>, const Velocity&> q) {
            for (Entity e : entities)
                if (auto item = q.get(e)) std::get<0>(*item)->x += std::get<1>(*item).x;
        });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
}
BENCHMARK(BM_QueryGetByEntity);

struct Counter {
    std::uint64_t value = 0;
};

// A system's resource parameters and the store's resource reads and writes.
void BM_ResourceAccess(benchmark::State& state) {
    World w;
    w.insert_resource(Counter{});
    SystemState<ResMut<Counter>, Res<Velocity>> sys(w);
    // Velocity serves as a resource here. It goes in after the system state is built but before
    // the first run, which reads it.
    w.insert_resource(Velocity{});
    for (auto _ : state) {
        // A round is one system run plus a direct write and a direct read on the world. It adds 2
        // to the counter, 1 from v->x and 1 directly, so an iteration adds 200. The item count is
        // in rounds, not in single accesses.
        for (int i = 0; i < 100; ++i) {
            (void)sys.run(w, [](ResMut<Counter> c, Res<Velocity> v) {
                c->value += static_cast<std::uint64_t>(v->x);
            });
            w.resource_mut<Counter>()->value += 1;
            benchmark::DoNotOptimize(w.resource<Velocity>());
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ResourceAccess);

// Each N makes a distinct function, so the schedule receives 200 different systems and not one
// system added 200 times.
template <int N>
void empty_system() {}

template <std::size_t... I>
void add_empty_systems(App& app, std::index_sequence<I...>) {
    (app.add_systems(Update, sys<&empty_system<static_cast<int>(I)>>), ...);
}

void BM_Schedule200EmptySystems(benchmark::State& state) {
    App app;
    add_empty_systems(app, std::make_index_sequence<200>{});
    app.world().run_schedule(Update);  // builds the order
    for (auto _ : state) app.world().run_schedule(Update);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Schedule200EmptySystems)->Unit(benchmark::kMicrosecond);

void BM_SpawnDespawnThroughCommands(benchmark::State& state) {
    World w;
    // The two systems depend on their order: the despawner's query finds the new entities only
    // once the spawner's commands have been applied to the world.
    SystemState<Commands> spawner(w);
    SystemState<Query<Entity, With<Position>>, Commands> despawner(w);
    for (auto _ : state) {
        (void)spawner.run(w, [](Commands c) {
            for (int i = 0; i < entity_count; ++i) c.spawn(Position{}, Velocity{}, Acceleration{});
        });
        (void)despawner.run(w, [](Query<Entity, With<Position>> q, Commands c) {
            // Despawning goes through Commands, so the loop records the removals while it walks
            // the query and does not itself change the world.
            for (Entity e : q) c.entity(e).despawn();
        });
    }
    // One item is an entity's whole life, a spawn with three components and a despawn.
    state.SetItemsProcessed(state.iterations() * entity_count);
}
BENCHMARK(BM_SpawnDespawnThroughCommands)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
