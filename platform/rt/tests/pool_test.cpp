/*
 * Checks that run_batches calls its function once per index, shares the work between the caller
 * and the pool's threads, and hands a throw to the caller while the pool stays usable. Calls are
 * counted in atomics because batches can run on several threads at once. Barriers, promises and
 * posted handlers force the interleavings that the tests depend on, so none of them relies on
 * sleeping. An ECS query is also run in parallel through a pool.
 */
#include "platform/rt/pool.hpp"
#include "platform/ecs/ecs.hpp"
#include "platform/rt/thread.hpp"

#include <gtest/gtest.h>

#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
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
    // One counter per index shows a skipped batch as 0 and a repeated one as 2, which a single
    // total could hide.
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
    // The values 0 to 4999 add up to 12,497,500, so the doubled ones must give 24,995,000. An
    // entity that was missed or handled with a wrong value would change the sum.
    EXPECT_EQ(sum, 2LL * 4999 * 5000 / 2);
}

TEST(Pools, ThreadsAreNamedByRoleAndIndexAndAThrowInABatchReachesTheCaller) {
    TaskPool pool("quenk-test", 2);
    // Three batches that wait for each other: the caller and both threads
    // each run one.
    std::barrier meet(3);
    std::mutex mutex;
    std::vector<std::string> names;
    pool.run_batches(3, [&](std::size_t) {
        std::ifstream comm("/proc/thread-self/comm");
        std::string name;
        std::getline(comm, name);
        {
            // The lock ends before the barrier wait. Held across it, it would keep the other two
            // batches from recording their names and arriving, and all three would hang.
            std::lock_guard lock(mutex);
            names.push_back(name);
        }
        meet.arrive_and_wait();
    });
    EXPECT_EQ(thread_name("quenk-test", 1), "quenk-test-1");
    // The order of the names depends on scheduling and one of the three belongs to the caller, so
    // each expected name is searched for.
    for (const char* expected : {"quenk-test-0", "quenk-test-1"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

    // The throw comes out of run_batches once the running batches are done,
    // and the pool goes on serving.
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run_batches(8,
                                  [&](std::size_t i) {
                                      ++ran;
                                      if (i == 5) throw std::runtime_error("batch 5");
                                  }),
                 std::runtime_error);
    // Only a lower bound holds here: batch 5 must have run to throw, but how many others ran
    // depends on timing.
    EXPECT_GE(ran.load(), 1);
    std::atomic<int> after{0};
    pool.run_batches(4, [&](std::size_t) { ++after; });
    EXPECT_EQ(after.load(), 4);
}

TEST(Pools, NoBatchStartsAfterAThrowHasReachedTheCaller) {
    // The pool's one thread is held until run_batches has thrown, so its
    // helper runs only afterwards, when the caller's function is gone.
    TaskPool pool("quenk-test", 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    asio::post(pool.executor(), [released] { released.wait(); });

    auto calls_after_return = std::make_shared<std::atomic<int>>(0);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    EXPECT_THROW(pool.run_batches(4,
                                  [calls_after_return, returned](std::size_t) {
                                      if (returned->load()) ++*calls_after_return;
                                      throw std::runtime_error("every batch");
                                  }),
                 std::runtime_error);
    // Set before the pool's thread is let go, so a batch that started from then on would be
    // counted.
    returned->store(true);
    release.set_value();

    std::promise<void> drained;
    // The pool has one thread, so once this handler has run, the helper queued before it has had
    // its turn and the count is final.
    asio::post(pool.executor(), [&drained] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_EQ(calls_after_return->load(), 0);
}

}  // namespace
