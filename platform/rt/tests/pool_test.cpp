#include "platform/rt/pool.hpp"
#include "platform/ecs/ecs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace platform::rt;

// ---------------------------------------------------------------- batches
struct Value {
    int v;
};
struct Doubled {
    int v = 0;
};

TEST(Pools, BatchesRunOnThePoolAndServeParallelQueries) {
    ComputeTaskPool compute("compute", 4);
    std::vector<std::atomic<int>> hits(100);
    compute.run_batches(hits.size(), [&](std::size_t i) { ++hits[i]; });
    for (auto& h : hits) EXPECT_EQ(h.load(), 1);

    // Nested use from a pool thread does not deadlock.
    auto nested = compute.spawn_blocking([&] {
        std::atomic<int> n{0};
        compute.run_batches(50, [&](std::size_t) { ++n; });
        return n.load();
    });
    EXPECT_EQ(*nested.wait(), 50);

    platform::ecs::World w;
    for (int i = 0; i < 5000; ++i) w.spawn(Value{i}, Doubled{});
    platform::ecs::SystemState<platform::ecs::Query<const Value&, platform::ecs::Mut<Doubled>>>
        state(w);
    ASSERT_TRUE(
        state.run(w, [&](platform::ecs::Query<const Value&, platform::ecs::Mut<Doubled>> q) {
            q.par_for_each(compute, 256,
                           [](const Value& v, platform::ecs::Mut<Doubled> d) { d->v = v.v * 2; });
        }));
    long long sum = 0;
    platform::ecs::QueryState<const Doubled&> check(w);
    for (const Doubled& d : check.query(w)) sum += d.v;
    EXPECT_EQ(sum, 2LL * 4999 * 5000 / 2);
}

}  // namespace
