#include "platform/rt/limited.hpp"
#include "platform/rt/threaded.hpp"
#include "platform/rt/timer.hpp"

#include "platform/rt/tests/dropped.hpp"

#include <gtest/gtest.h>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;

using platform::rt::test::Dropped;

// Callables and sub-tasks are named before they are awaited: GCC 12
// destroys a lambda written inside a co_await expression twice.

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

}  // namespace
