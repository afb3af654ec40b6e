/*
 * Tests blocking work handed from a coroutine to the pool, and the macros that unwrap expected
 * values inside coroutines. The blocking tests cover a result, a throw, a call without a threaded
 * runtime, and a time-out that abandons a job still running. The macro test chains small
 * coroutines on the single-threaded runtime.
 */
#include "platform/rt/threaded.hpp"
#include "platform/base/try.hpp"
#include "platform/rt/runtime.hpp"
#include "platform/rt/timer.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;

// Callables and sub-tasks are named before they are awaited: GCC 12
// destroys a lambda written inside a co_await expression twice.

TEST(ThreadedRuntime, BlockingWorkRunsOffTheWorkerThreadsAndThrowsBecomeFailures) {
    rt::ThreadedRuntime runtime;
    auto result = runtime.block_on([]() -> rt::awaitable<std::pair<bool, int>> {
        auto worker = std::this_thread::get_id();
        // Yields 42 when it runs on another thread than the coroutine and -1 on the same one; a
        // job that failed shows as 0 below.
        auto elsewhere = [worker] { return std::this_thread::get_id() != worker ? 42 : -1; };
        auto r = co_await rt::run_blocking(elsewhere);
        co_return std::pair{rt::ThreadedRuntime::current() != nullptr, r.value_or(0)};
    }());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->first);
    EXPECT_EQ(result->second, 42);

    auto failed = runtime.block_on([]() -> rt::awaitable<rt::TaskResult<int>> {
        auto boom = []() -> int { throw std::runtime_error("boom"); };
        co_return co_await rt::run_blocking(boom);
    }());
    ASSERT_TRUE(failed.has_value());
    // The outer result belongs to the task and holds a value, since the exception was turned into
    // an error before it reached the coroutine; the failure sits in the inner result.
    ASSERT_FALSE(failed->has_value());
    EXPECT_EQ(failed->error().kind, rt::TaskError::Kind::Failed);
    EXPECT_NE(failed->error().message.find("boom"), std::string::npos);

    // Off the runtime's threads there is no pool to run on: an error, not a crash.
    rt::Runtime single;
    auto none = single.block_on(rt::run_blocking([] { return 1; }));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
}

TEST(ThreadedRuntime, TimeoutDropsAnAwaitedBlockingJobButTheJobFinishes) {
    rt::ThreadedRuntime runtime;
    // The job waits until the time-out has come back.
    auto timed_out = std::make_shared<std::promise<void>>();
    auto job_done = std::make_shared<std::promise<void>>();
    auto done = job_done->get_future();
    // share() gives a copyable future, where a plain one would make the lambda move-only. The job
    // also co-owns job_done, so it can still set it after the awaiting coroutine has gone.
    auto job = [gate = timed_out->get_future().share(), job_done] {
        gate.wait();
        job_done->set_value();
        return 1;
    };
    auto r = runtime.block_on(rt::with_timeout(50ms, rt::run_blocking(job)));
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->has_value());
    // The gate opens only after block_on has returned: if the time-out waited for the job, the
    // test would hang above.
    timed_out->set_value();
    done.wait();
}

using Half = tl::expected<int, std::string>;

rt::awaitable<Half> half(int n) {
    if (n % 2) co_return tl::unexpected("odd " + std::to_string(n));
    co_return n / 2;
}

rt::awaitable<tl::expected<void, std::string>> even(int n) {
    if (n % 2) co_return tl::unexpected(std::string("not even"));
    co_return tl::expected<void, std::string>{};
}

// Halves twice; each step's error ends the coroutine with that error.
rt::awaitable<Half> quarter(int n) {
    CO_CHECK(co_await even(n));
    CO_TRY(int h, co_await half(n));
    CO_TRY(auto q, co_await half(h));
    co_return q;
}

TEST(CoTry, UnwrapsValuesAndReturnsTheFirstError) {
    rt::Runtime runtime;
    // 8 halves to 4 and then 2; 7 stops at the even check; 6 passes it, halves to 3, and the
    // second halving reports "odd 3".
    struct Case {
        int n;
        Half expected;
    } cases[] = {{8, 2},
                 {7, tl::unexpected(std::string("not even"))},
                 {6, tl::unexpected(std::string("odd 3"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(runtime.block_on(quarter(c.n)).value(), c.expected);
    }
}

}  // namespace
