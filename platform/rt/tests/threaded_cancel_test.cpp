/*
 * Checks on worker threads that a time-out and a dropped handle each cancel an unfinished task,
 * while a detached task runs to its end. The slow coroutine holds a guard on its frame, and the
 * tests read the counter given to that guard to see the coroutine go.
 */
#include "platform/rt/threaded.hpp"
#include "platform/rt/timer.hpp"

#include "platform/rt/tests/dropped.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;

using platform::rt::test::Dropped;

// Sleeps a minute, far past every bound below, unless it is dropped first.
rt::awaitable<int> slow_one(std::atomic<int>* dropped, std::promise<void>* started = nullptr) {
    Dropped guard{dropped};
    if (started) started->set_value();
    co_await rt::sleep_for(60s);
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
    // The outer value says the task itself ended normally; the inner optional is empty because the
    // 100 ms ran out first.
    auto late = runtime.block_on(rt::with_timeout(100ms, slow_one(&dropped)));
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->has_value());
    EXPECT_EQ(dropped.load(), 1);
    EXPECT_LT(rt::Clock::now() - start, 20s);

    auto early = runtime.block_on(rt::with_timeout(5s, quick_seven()));
    EXPECT_EQ(early.value(), 7);
}

TEST(ThreadedRuntime, DroppingAHandleCancelsTheTaskAndADetachedTaskRunsOn) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    const auto start = rt::Clock::now();
    {
        std::promise<void> started;
        auto doomed = runtime.spawn(slow_one(&dropped, &started));
        // The body must have begun before the handle goes: a coroutine dropped before its first
        // step would never build its guard, and the wait below would not end.
        started.get_future().wait();
    }
    dropped.wait(0);
    EXPECT_EQ(dropped.load(), 1);
    EXPECT_LT(rt::Clock::now() - start, 20s);

    auto ran = std::make_shared<std::promise<void>>();
    auto ran_seen = ran->get_future();
    // The promise goes in as a parameter, which the coroutine frame keeps; a capture would die
    // with the temporary lambda while the task still runs.
    runtime
        .spawn([](std::shared_ptr<std::promise<void>> out) -> rt::awaitable<void> {
            co_await rt::sleep_for(10ms);
            out->set_value();
        }(ran))
        .detach();
    ran_seen.wait();
}

}  // namespace
