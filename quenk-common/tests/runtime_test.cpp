/*
 * Checks the coroutine runtime: blocking jobs, time-outs and running many jobs under a limit. Each
 * test drives one coroutine to its end with block_on and then reads flags or counters that the
 * coroutine changed by reference. Destructors inside the coroutines do the counting where a task
 * must be dropped, as they run only when its frame is unwound.
 */
#include "quenk-common/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace rt = quenk_common::rt;

TEST(Runtime, BlockingWorkRunsOffTheWorkerThreads) {
    rt::Runtime runtime;
    auto result = runtime.block_on([]() -> rt::Task<std::pair<bool, int>> {
        auto worker = std::this_thread::get_id();
        // The job gives 42 on another thread and -1 on the worker's own, and value_or turns a
        // failed job into 0, so the three outcomes stay apart.
        auto r = co_await rt::run_blocking(
            [worker] { return std::this_thread::get_id() != worker ? 42 : -1; });
        co_return std::pair{rt::Runtime::current() != nullptr, r.value_or(0)};
    }());
    EXPECT_TRUE(result.first);
    EXPECT_EQ(result.second, 42);
}

TEST(Runtime, BlockingJobThatThrowsIsAFailure) {
    rt::Runtime runtime;
    auto r = runtime.block_on([]() -> rt::Task<rt::Blocking<int>> {
        // The exception must not reach the awaiting coroutine as a throw: it comes back as an
        // error whose description holds its text.
        co_return co_await rt::run_blocking([]() -> int { throw std::runtime_error("boom"); });
    }());
    ASSERT_FALSE(r.has_value());
    EXPECT_NE(r.error().description.find("boom"), std::string::npos);
}

// Sets a flag when the coroutine frame holding it unwinds.
struct Dropped {
    std::atomic<bool>* flag;
    ~Dropped() { flag->store(true); }
};

TEST(Runtime, TimeoutDropsTheSlowTask) {
    rt::Runtime runtime;
    std::atomic<bool> dropped{false};
    auto start = rt::Clock::now();
    auto r = runtime.block_on([&]() -> rt::Task<std::optional<int>> {
        co_return co_await rt::with_timeout(100ms, [&]() -> rt::Task<int> {
            // Lives in the frame of the slow task, so the flag read after block_on shows that the
            // frame was gone by the time the caller went on.
            Dropped guard{&dropped};
            co_await rt::sleep_for(10s);
            co_return 1;
        }());
    }());
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(dropped.load());
    EXPECT_LT(rt::Clock::now() - start, 5s);
}

TEST(Runtime, TimeoutPassesTheResultOfAFastTask) {
    rt::Runtime runtime;
    auto r = runtime.block_on([]() -> rt::Task<std::optional<int>> {
        co_return co_await rt::with_timeout(5s, []() -> rt::Task<int> {
            co_await rt::sleep_for(1ms);
            co_return 7;
        }());
    }());
    EXPECT_EQ(r, 7);
}

TEST(Runtime, TimeoutDropsAnAwaitedBlockingJobButTheJobFinishes) {
    rt::Runtime runtime;
    std::atomic<bool> job_done{false};
    auto r = runtime.block_on([&]() -> rt::Task<std::optional<rt::Blocking<int>>> {
        co_return co_await rt::with_timeout(50ms, rt::run_blocking([&] {
                                                // The time-out ends the wait after 50 ms, but a
                                                // function already running on a thread can't be
                                                // stopped, so it goes on to the end of its 300 ms.
                                                std::this_thread::sleep_for(300ms);
                                                job_done = true;
                                                return 1;
                                            }));
    }());
    EXPECT_FALSE(r.has_value());
    // Waits up to about 100 times 10 ms, as the job still writes to job_done on this stack.
    for (int i = 0; i < 100 && !job_done; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(job_done.load());
}

TEST(Runtime, RunLimitedBoundsConcurrencyAndCoversEveryJob) {
    rt::Runtime runtime;
    // Plain integers, so the counts hold only as long as the jobs of one call take turns and don't
    // run in parallel.
    int running = 0, peak = 0, done = 0;
    bool ok = runtime.block_on([&]() -> rt::Task<bool> {
        co_return co_await rt::run_limited(40, 8, [&](std::size_t) -> rt::Task<bool> {
            ++running;
            peak = std::max(peak, running);
            co_await rt::sleep_for(2ms);
            --running;
            ++done;
            co_return true;
        });
    }());
    EXPECT_TRUE(ok);
    EXPECT_EQ(done, 40);
    // Equal and not just at most: the limit is kept and also fully used.
    EXPECT_EQ(peak, 8);
}

TEST(Runtime, RunLimitedStopsAndDropsTheOthersOnFailure) {
    rt::Runtime runtime;
    std::atomic<int> dropped{0};
    int started = 0;
    auto t0 = rt::Clock::now();
    bool ok = runtime.block_on([&]() -> rt::Task<bool> {
        co_return co_await rt::run_limited(100, 4, [&](std::size_t i) -> rt::Task<bool> {
            ++started;
            // Jobs 0 to 3 fill the limit of 4. Job 2 fails after 20 ms while the others sleep, so
            // no fifth job may start; it returns before making a counter, which leaves three to be
            // dropped.
            if (i == 2) {
                co_await rt::sleep_for(20ms);
                co_return false;
            }
            struct Count {
                std::atomic<int>* n;
                ~Count() { ++*n; }
            } c{&dropped};
            co_await rt::sleep_for(30s);
            co_return true;
        });
    }());
    EXPECT_FALSE(ok);
    EXPECT_EQ(started, 4);
    EXPECT_EQ(dropped.load(), 3);
    EXPECT_LT(rt::Clock::now() - t0, 5s);
}

TEST(Runtime, DroppingTheCallerOfRunLimitedWaitsForItsJobs) {
    rt::Runtime runtime;
    std::atomic<int> dropped{0};
    auto r = runtime.block_on([&]() -> rt::Task<std::optional<bool>> {
        co_return co_await rt::with_timeout(
            50ms, rt::run_limited(3, 3, [&](std::size_t) -> rt::Task<bool> {
                struct Count {
                    std::atomic<int>* n;
                    ~Count() { ++*n; }
                } c{&dropped};
                co_await rt::sleep_for(30s);
                co_return true;
            }));
    }());
    EXPECT_FALSE(r.has_value());
    // Already 3 when block_on returns, so the time-out waited until the frames of all jobs were
    // gone.
    EXPECT_EQ(dropped.load(), 3);
}

}  // namespace
