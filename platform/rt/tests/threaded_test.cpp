#include "platform/rt/threaded.hpp"
#include "platform/base/try.hpp"
#include "platform/rt/limited.hpp"
#include "platform/rt/runtime.hpp"
#include "platform/rt/timer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;

// Sets a flag when the coroutine frame holding it unwinds.
struct Dropped {
    std::atomic<int>* count;
    ~Dropped() { ++*count; }
};

// Callables and sub-tasks are named before they are awaited: GCC 12
// destroys a lambda written inside a co_await expression twice.

TEST(ThreadedRuntime, BlockingWorkRunsOffTheWorkerThreadsAndThrowsBecomeFailures) {
    rt::ThreadedRuntime runtime;
    auto result = runtime.block_on([]() -> rt::awaitable<std::pair<bool, int>> {
        auto worker = std::this_thread::get_id();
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
    ASSERT_FALSE(failed->has_value());
    EXPECT_EQ(failed->error().kind, rt::TaskError::Kind::Failed);
    EXPECT_NE(failed->error().message.find("boom"), std::string::npos);

    // Off the runtime's threads there is no pool to run on: an error, not a crash.
    rt::Runtime single;
    auto none = single.block_on(rt::run_blocking([] { return 1; }));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
}

rt::awaitable<int> slow_one(std::atomic<int>* dropped) {
    Dropped guard{dropped};
    co_await rt::sleep_for(10s);
    co_return 1;
}

rt::awaitable<int> quick_seven() {
    co_await rt::sleep_for(1ms);
    co_return 7;
}

TEST(ThreadedRuntime, TimeoutDropsTheSlowTaskAndPassesAFastOne) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    auto start = rt::Clock::now();
    auto late = runtime.block_on(rt::with_timeout(100ms, slow_one(&dropped)));
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->has_value());
    EXPECT_EQ(dropped.load(), 1);
    EXPECT_LT(rt::Clock::now() - start, 5s);

    auto early = runtime.block_on(rt::with_timeout(5s, quick_seven()));
    EXPECT_EQ(early.value(), 7);
}

TEST(ThreadedRuntime, TimeoutDropsAnAwaitedBlockingJobButTheJobFinishes) {
    rt::ThreadedRuntime runtime;
    auto job_done = std::make_shared<std::atomic<bool>>(false);
    auto job = [job_done] {
        std::this_thread::sleep_for(300ms);
        *job_done = true;
        return 1;
    };
    auto r = runtime.block_on(rt::with_timeout(50ms, rt::run_blocking(job)));
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->has_value());
    for (int i = 0; i < 100 && !*job_done; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(job_done->load());
}

TEST(ThreadedRuntime, DroppingAHandleCancelsTheTaskAndADetachedTaskRunsOn) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    {
        auto doomed = runtime.spawn(slow_one(&dropped));
        std::this_thread::sleep_for(20ms);
    }
    for (int i = 0; i < 200 && dropped.load() == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(dropped.load(), 1);

    auto ran = std::make_shared<std::atomic<bool>>(false);
    runtime
        .spawn([](std::shared_ptr<std::atomic<bool>> out) -> rt::awaitable<void> {
            co_await rt::sleep_for(10ms);
            *out = true;
        }(ran))
        .detach();
    for (int i = 0; i < 200 && !*ran; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ran->load());
}

struct Counting {
    int* running;
    int* peak;
    int* done;
    rt::awaitable<bool> operator()(std::size_t) const {
        ++*running;
        *peak = std::max(*peak, *running);
        co_await rt::sleep_for(2ms);
        --*running;
        ++*done;
        co_return true;
    }
};

TEST(ThreadedRuntime, RunLimitedBoundsConcurrencyAndCoversEveryJob) {
    rt::ThreadedRuntime runtime;
    int running = 0, peak = 0, done = 0;
    auto ok = runtime.block_on(rt::run_limited(40, 8, Counting{&running, &peak, &done}));
    EXPECT_TRUE(ok.value());
    EXPECT_EQ(done, 40);
    EXPECT_EQ(peak, 8);
}

struct FailingThird {
    std::atomic<int>* dropped;
    int* started;
    rt::awaitable<bool> operator()(std::size_t i) const {
        ++*started;
        if (i == 2) {
            co_await rt::sleep_for(20ms);
            co_return false;
        }
        Dropped guard{dropped};
        co_await rt::sleep_for(30s);
        co_return true;
    }
};

struct Sleeper {
    std::atomic<int>* dropped;
    rt::awaitable<bool> operator()(std::size_t) const {
        Dropped guard{dropped};
        co_await rt::sleep_for(30s);
        co_return true;
    }
};

TEST(ThreadedRuntime, RunLimitedStopsOnFailureAndItsCallerWaitsForItsJobs) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    int started = 0;
    auto t0 = rt::Clock::now();
    auto ok = runtime.block_on(rt::run_limited(100, 4, FailingThird{&dropped, &started}));
    EXPECT_FALSE(ok.value());
    EXPECT_EQ(started, 4);
    EXPECT_EQ(dropped.load(), 3);
    EXPECT_LT(rt::Clock::now() - t0, 5s);

    // The caller itself cancelled: its jobs are stopped and awaited first.
    dropped = 0;
    auto r = runtime.block_on(rt::with_timeout(50ms, rt::run_limited(3, 3, Sleeper{&dropped})));
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->has_value());
    EXPECT_EQ(dropped.load(), 3);
}

// Job 0 cancels the caller of run_limited and ends in the same turn of the
// strand, before the caller has seen its cancellation; job 1 waits.
struct CancelsItsCaller {
    std::shared_ptr<asio::cancellation_signal> caller;
    std::atomic<int>* dropped;
    rt::awaitable<bool> operator()(std::size_t i) const {
        if (i == 0) {
            // Lets the caller reach its wait for the jobs first.
            co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
            caller->emit(asio::cancellation_type::terminal);
            co_return true;
        }
        Dropped guard{dropped};
        co_await rt::sleep_for(30s);
        co_return true;
    }
};

TEST(ThreadedRuntime, RunLimitedCountsAJobThatEndsAsItsCallerIsCancelled) {
    rt::ThreadedRuntime runtime;
    auto caller = std::make_shared<asio::cancellation_signal>();
    auto dropped = std::make_shared<std::atomic<int>>(0);
    auto ended = std::make_shared<std::promise<bool>>();
    auto cancelled = ended->get_future();
    asio::co_spawn(asio::make_strand(runtime.executor()),
                   rt::run_limited(2, 2, CancelsItsCaller{caller, dropped.get()}),
                   asio::bind_cancellation_slot(
                       caller->slot(), [ended, caller, dropped](std::exception_ptr e, bool) {
                           ended->set_value(e != nullptr);
                       }));
    ASSERT_EQ(cancelled.wait_for(10s), std::future_status::ready)
        << "the caller still waits for a job that has ended";
    EXPECT_TRUE(cancelled.get());
    EXPECT_EQ(dropped->load(), 1);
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
